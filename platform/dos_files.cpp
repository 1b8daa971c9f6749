#include "platform/dos_files.h"
// Placeholder until the file services land.
