// SPDX-License-Identifier: MIT
#include "qdat/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "host/replacing_file.h"

namespace qdat {

// Writes the bytes to a replacement for path and puts it in place only at commit. Every early
// return skips the commit, so the old file stays, and the DOS error value goes into the result
// with the path.
encode::WriteResult save_file(platform::dos::DosFiles& dos, const std::string& path,
                              const std::vector<uint8_t>& bytes) {
  host::ReplacingFile file(dos, path);
  if (const platform::dos::DosResult opened = file.open(); !opened.ok())
    return encode::write_failure(path, opened.value);
  // A DOS write moves at most 65,535 bytes.
  constexpr std::size_t chunk = 32768;
  // With 70,000 bytes the writes are 32,768, 32,768 and 4,464. With no bytes the loop does not
  // run, and the commit puts an empty file in place.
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

namespace {

// Why a file that is not a regular file is not read, in the user's words.
std::string not_a_file(mode_t mode) {
  if (S_ISDIR(mode)) return "is a folder";
  if (S_ISFIFO(mode)) return "is a pipe, not a file";
  if (S_ISSOCK(mode)) return "is a socket, not a file";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "is a device, not a file";
  return "is not a regular file";
}

}  // namespace

InputFile read_input_file(const std::string& path, std::size_t limit) {
  InputFile file;
  // Non-blocking, so that a FIFO without a writer cannot hold the open.
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
  if (fd < 0) {
    // The text is taken before any other call, as a later one, close included, may change errno.
    file.error = std::strerror(errno);
    return file;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    file.error = std::strerror(errno);
  } else if (!S_ISREG(st.st_mode)) {
    file.error = not_a_file(st.st_mode);
  } else if (static_cast<uint64_t>(st.st_size) > limit) {
    // Refused by its stated size alone, before a byte is read. A file that states 0, as those in
    // /proc do, passes here and is caught by the loop below.
    file.too_large = true;
    file.size = static_cast<uint64_t>(st.st_size);
  }
  if (!file.error.empty() || file.too_large) {
    ::close(fd);
    return file;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  // One byte past the limit tells a file that grew (or whose size the system
  // does not know, as in /proc) from one that fits.
  constexpr std::size_t chunk = 65536;
  while (file.bytes.size() <= limit) {
    const std::size_t used = file.bytes.size();
    // The loop condition keeps used at or below limit, so want is at least 1 and a read of 0 bytes
    // can only mean the end of the file. With a limit of 100,000 the full reads are 65,536 and
    // 34,465 bytes.
    const std::size_t want = std::min(chunk, limit + 1 - used);
    file.bytes.resize(used + want);
    const ssize_t n = ::read(fd, file.bytes.data() + used, want);
    // Cuts the buffer back to what was really read. After a read interrupted by a signal it has
    // its former length, and the loop tries again from the same place.
    file.bytes.resize(used + static_cast<std::size_t>(n > 0 ? n : 0));
    if (n == 0) break;
    if (n < 0 && errno != EINTR) {
      file.error = std::strerror(errno);
      break;
    }
  }
  ::close(fd);
  file.size = file.bytes.size();
  if (file.error.empty() && file.bytes.size() > limit) {
    file.too_large = true;
    file.bytes.clear();
  }
  // What was read before the error is dropped, so a caller never gets part of a file as if it were
  // the whole.
  if (!file.error.empty()) file.bytes.clear();
  return file;
}

InputFile read_picture_file(const std::string& path) {
  InputFile file = read_input_file(path, largest_picture_file);
  if (file.too_large) {
    file.error = "larger than " + std::to_string(largest_picture_file >> 20) + " MiB, more than any picture qdat takes";
  }
  return file;
}

std::string join_path(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/') return folder + name;
  return folder + "/" + name;
}

// A path that ends in a slash gives an empty name, which picture_stem reports as a problem.
std::string base_name(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

PictureStem picture_stem(const std::string& path) {
  const std::string name = base_name(path);
  const std::size_t dot = name.find_last_of('.');
  // "MENU.DAT" gives "MENU" and ".DAT" stays whole, but "..." is cut at its last dot to "..",
  // which is why the test for dot names comes after the cut.
  const std::string whole = dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
  PictureStem result;
  if (whole.empty() || whole == "." || whole == "..") {
    result.problem =
        whole.empty() ? "the name before its extension is empty" : "the name before its extension is '" + whole + "'";
    return result;
  }
  for (std::size_t i = 0; i < whole.size(); ++i) {
    const auto byte = static_cast<unsigned char>(whole[i]);
    const bool c1 = byte == 0xC2 && i + 1 < whole.size() && static_cast<unsigned char>(whole[i + 1]) >= 0x80 &&
                    static_cast<unsigned char>(whole[i + 1]) <= 0x9F;
    if (byte < 0x20 || byte == 0x7F || c1) {
      result.stem += '_';
      // Skips the second byte of the pair, so that one control character gives one '_'.
      if (c1) ++i;
    } else {
      result.stem += whole[i];
    }
  }
  return result;
}

}  // namespace qdat
