// SPDX-License-Identifier: MIT
/* Wuffs' single-file release, built as its own C translation unit with only
   the GIF and LZW decoders, and the same optimisation flags as ours. */
#define WUFFS_IMPLEMENTATION
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__GIF
#define WUFFS_CONFIG__MODULE__LZW
#include QUARZINE_WUFFS_FILE
