// SPDX-License-Identifier: MIT
#pragma once
// Files qdat writes other than through the planar writers (pictures), put in
// place as the writers put theirs: a complete, flushed new file replaces the
// old one, and on failure the old one stays and no temporary file is left.
#include <cstdint>
#include <string>
#include <vector>

#include "encode/write_result.h"
#include "platform/dos_files.h"

namespace qdat {

encode::WriteResult save_file(platform::dos::DosFiles& dos, const std::string& path, const std::vector<uint8_t>& bytes);

// The most any picture qdat takes can need. The game's pictures are 320 x 200
// (640 x 16 for FIXED.DAT): a few KiB as GIF or PNG, 300 KiB at worst. A
// larger picture cut with --crop, or one a paint program saved with a colour
// profile, a thumbnail and comments, stays well below 16 MiB; a file above it
// is no picture for the game, and is refused before it is read.
inline constexpr std::size_t largest_picture_file = std::size_t{16} << 20;

struct [[nodiscard]] InputFile {
  std::vector<uint8_t> bytes;  // the whole file, when read
  // Why it was not read: "No such file or directory", "is a folder", "is a
  // pipe, not a file", ...; empty when read or only too large.
  std::string error;
  bool too_large = false;  // more than the limit: not read (or not to the end)
  uint64_t size = 0;       // its size; when too large, as much of it as is known
  bool ok() const { return error.empty() && !too_large; }
};

// Reads the whole of a regular file of at most `limit` bytes. Anything else
// (a folder, a pipe, a device) is refused without waiting for a writer or
// reading a byte, and so is a file whose size is above the limit.
InputFile read_input_file(const std::string& path, std::size_t limit);

// A picture file, up to largest_picture_file; a larger one gets its reason in
// `error` too: "larger than 16 MiB, more than any picture qdat takes".
InputFile read_picture_file(const std::string& path);

// `folder` and `name` joined with one slash; `name` alone for an empty folder.
std::string join_path(const std::string& folder, const std::string& name);

// The last component of a path.
std::string base_name(const std::string& path);

// The stem that names the files made from an input (export's pictures): its
// base name up to its last dot (all of it when its only dot leads), so the
// files stay in the output folder whatever folders or backslashes the input's
// path holds. Control characters (C0, DEL, and C1 in its UTF-8 form) become
// '_', so no name written can move a terminal that lists it. A stem that is
// empty, "." or ".." names no file of its own: `problem` then says so.
struct PictureStem {
  std::string stem;
  std::string problem;  // "the name before its extension is '..'"; empty when usable
};
PictureStem picture_stem(const std::string& path);

}  // namespace qdat
