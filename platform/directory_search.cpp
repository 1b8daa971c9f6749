// SPDX-License-Identifier: MIT
#include "platform/directory_search.h"

#include <dirent.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <cerrno>
#include <memory>

#include "platform/ascii.h"
#include "platform/dos_files.h"

namespace platform::dos {
namespace {

struct NameParts {
  std::string_view name;
  std::string_view extension;
};

// The extension is what follows the last dot; a name without a dot has none.
NameParts split(std::string_view full) {
  size_t dot = full.rfind('.');
  if (dot == std::string_view::npos) return {full, {}};
  return {full.substr(0, dot), full.substr(dot + 1)};
}

// One part, matched as DOS does: '*' takes the rest of the part (whatever the
// pattern holds after it), '?' one character or nothing at the part's end,
// letters case-blind.
bool part_matches(std::string_view part, std::string_view pattern) {
  size_t i = 0;
  for (char p : pattern) {
    if (p == '*') return true;
    if (p == '?') {
      if (i < part.size()) ++i;
      continue;
    }
    if (i >= part.size() || ascii_upper(part[i]) != ascii_upper(p)) return false;
    ++i;
  }
  return i == part.size();
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

uint16_t error_for_folder(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return access_denied;
    case EMFILE:
    case ENFILE:
      return too_many_open_files;
    default:  // ENOENT, ENOTDIR and the like
      return path_not_found;
  }
}

}  // namespace

bool matches_pattern(std::string_view name, std::string_view pattern) {
  NameParts n = split(name);
  NameParts p = split(pattern);
  return part_matches(n.name, p.name) && part_matches(n.extension, p.extension);
}

std::optional<std::vector<DirectoryEntry>> find_entries(std::string_view directory, std::string_view pattern,
                                                        uint16_t* error) {
  std::string folder = directory.empty() ? std::string(".") : std::string(directory);
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.c_str()));
  if (!dir) {
    if (error != nullptr) *error = error_for_folder(errno);
    return std::nullopt;
  }
  std::vector<DirectoryEntry> entries;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view name = entry->d_name;
    if (name.empty() || name[0] == '.') continue;  // hidden, and "." and ".."
    if (!matches_pattern(name, pattern)) continue;
    bool is_directory = entry->d_type == DT_DIR;
    if (entry->d_type == DT_UNKNOWN || entry->d_type == DT_LNK) {
      // Follow links: a link to a folder lists as a folder.
      struct stat st;
      std::string path = folder + "/" + std::string(name);
      is_directory = ::stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
    }
    entries.push_back({std::string(name), is_directory});
  }
  if (error != nullptr) *error = no_error;
  return entries;
}

std::optional<uint64_t> free_bytes(std::string_view directory) {
  std::string folder = directory.empty() ? std::string(".") : std::string(directory);
  struct statvfs fs;
  if (::statvfs(folder.c_str(), &fs) != 0) return std::nullopt;
  return static_cast<uint64_t>(fs.f_bavail) * static_cast<uint64_t>(fs.f_frsize);
}

}  // namespace platform::dos
