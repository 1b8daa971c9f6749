#include "decoder/gif_decoder.h"
// Placeholder until the decoder lands.
