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

// Reads the whole of a file; false with `error` set to the reason when it
// cannot ("No such file or directory", "is a folder").
bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error);

// `folder` and `name` joined with one slash; `name` alone for an empty folder.
std::string join_path(const std::string& folder, const std::string& name);

// The last component of a path.
std::string base_name(const std::string& path);

}  // namespace qdat
