// SPDX-License-Identifier: MIT
#include "platform/dos_path.h"

#include <dirent.h>
#include <sys/stat.h>

#include <memory>

#include "platform/ascii.h"

namespace platform::dos {
namespace {

bool exists(const std::string& host_path) {
  struct stat st;
  return ::lstat(host_path.c_str(), &st) == 0;
}

struct DirCloser {
  void operator()(DIR* d) const { ::closedir(d); }
};

// The folder's entry that equals `name` case-blind; the smallest in byte order
// when there are several, so the choice does not depend on directory order.
std::optional<std::string> find_case_blind(const std::string& folder, std::string_view name) {
  std::unique_ptr<DIR, DirCloser> dir(::opendir(folder.empty() ? "." : folder.c_str()));
  if (!dir) return std::nullopt;
  std::optional<std::string> best;
  while (const dirent* entry = ::readdir(dir.get())) {
    std::string_view candidate = entry->d_name;
    if (!ascii_equal_case_blind(candidate, name)) continue;
    if (!best || candidate < *best) best = std::string(candidate);
  }
  return best;
}

}  // namespace

bool has_drive_prefix(std::string_view dos_path) {
  return dos_path.size() >= 2 && dos_path[1] == ':' &&
         ((dos_path[0] >= 'A' && dos_path[0] <= 'Z') || (dos_path[0] >= 'a' && dos_path[0] <= 'z'));
}

std::optional<std::string> resolve_host_path(std::string_view dos_path) {
  if (has_drive_prefix(dos_path)) return std::nullopt;

  std::string result;     // host path built so far; "" means the current folder
  bool searching = true;  // false once a component is missing: nothing below it exists
  size_t pos = 0;
  while (pos <= dos_path.size()) {
    size_t end = dos_path.find_first_of("\\/", pos);
    if (end == std::string_view::npos) end = dos_path.size();
    std::string_view component = dos_path.substr(pos, end - pos);

    if (!component.empty()) {
      std::string exact = result + std::string(component);
      if (searching && component != "." && component != ".." && !exists(exact)) {
        if (auto match = find_case_blind(result, component)) {
          exact = result + *match;
        } else {
          searching = false;
        }
      }
      result = std::move(exact);
    }
    if (end == dos_path.size()) break;
    result += '/';
    pos = end + 1;
  }
  return result;
}

bool parent_folder_exists(const std::string& host_path) {
  size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return true;  // the current folder
  std::string parent = slash == 0 ? "/" : host_path.substr(0, slash);
  struct stat st;
  return ::stat(parent.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

}  // namespace platform::dos
