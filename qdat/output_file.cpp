#include "qdat/output_file.h"

#include <cerrno>
#include <cstring>
#include <fstream>
#include <iterator>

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
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = std::strerror(errno);
    return false;
  }
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    error = "read error";
    return false;
  }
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
