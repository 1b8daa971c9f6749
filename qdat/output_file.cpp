#include "qdat/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "host/replacing_file.h"

namespace qdat {

encode::WriteResult save_file(platform::dos::DosFiles& dos, const std::string& path,
                              const std::vector<uint8_t>& bytes) {
  host::ReplacingFile file(dos, path);
  if (const platform::dos::DosResult opened = file.open(); !opened.ok())
    return encode::write_failure(path, opened.value);
  // A DOS write moves at most 65,535 bytes.
  constexpr std::size_t chunk = 32768;
  for (std::size_t at = 0; at < bytes.size(); at += chunk) {
    const auto count = static_cast<uint16_t>(std::min(chunk, bytes.size() - at));
    if (const platform::dos::DosResult written = file.write(bytes.data() + at, count); !written.ok()) {
      return encode::write_failure(path, written.value);
    }
  }
  if (const platform::dos::DosResult committed = file.commit(); !committed.ok())
    return encode::write_failure(path, committed.value);
  return {};
}

bool read_whole_file(const std::string& path, std::vector<uint8_t>& bytes, std::string& error) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    error = std::strerror(errno);
    return false;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    error = std::strerror(errno);
    ::close(fd);
    return false;
  }
  // A folder opens for reading, but its read fails: named here, in the user's words.
  if (S_ISDIR(st.st_mode)) {
    error = "is a folder";
    ::close(fd);
    return false;
  }
  bytes.clear();
  constexpr std::size_t chunk = 65536;
  for (;;) {
    const std::size_t used = bytes.size();
    bytes.resize(used + chunk);
    const ssize_t n = ::read(fd, bytes.data() + used, chunk);
    bytes.resize(used + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      error = std::strerror(errno);
      ::close(fd);
      return false;
    }
  }
  ::close(fd);
  return true;
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace qdat
