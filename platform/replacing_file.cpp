#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <random>

#include "platform/dos_path.h"

namespace dos {
namespace {

constexpr int name_attempts = 16;  // tries at a free temporary name before giving up

// "FOLDER\NAME.DAT" -> "FOLDER\" (as typed, separator kept) and "NAME.DAT".
std::pair<std::string, std::string> split_folder(const std::string& dos_path) {
  size_t sep = dos_path.find_last_of("\\/");
  if (sep == std::string::npos) {
    // "C:NAME" keeps its drive so the create reports it.
    size_t folder_length = has_drive_prefix(dos_path) ? 2 : 0;
    return {dos_path.substr(0, folder_length), dos_path.substr(folder_length)};
  }
  return {dos_path.substr(0, sep + 1), dos_path.substr(sep + 1)};
}

// Six random letters and digits for a temporary name.
std::string random_suffix() {
  static constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  thread_local std::mt19937 generator{std::random_device{}()};
  std::uniform_int_distribution<size_t> pick(0, sizeof alphabet - 2);
  std::string suffix(6, 'X');
  for (char& c : suffix) c = alphabet[pick(generator)];
  return suffix;
}

// Makes the rename of a file in `host_folder` durable; best effort.
void sync_folder(const std::string& host_folder) {
  int fd = ::open(host_folder.empty() ? "." : host_folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

}  // namespace

ReplacingFile::ReplacingFile(DosFiles& dos, std::string dos_path) : dos_(dos), target_path_(std::move(dos_path)) {}

ReplacingFile::~ReplacingFile() {
  if (!temporary_exists_) return;
  if (open_) (void)dos_.close(handle_);
  (void)dos_.remove(temporary_path_);
}

DosResult ReplacingFile::open() {
  if (open_ || committed_ || !temporary_path_.empty()) return DosResult{true, access_denied};
  auto [folder, name] = split_folder(target_path_);
  if (name.empty()) return DosResult{true, access_denied};  // names a folder, not a file

  // A hidden name beside the target: same file system for the rename, and
  // listings skip it. A missing folder or a drive prefix fails the create.
  for (int attempt = 0; attempt < name_attempts; ++attempt) {
    std::string candidate = folder + "." + name + "." + random_suffix();
    DosResult created = dos_.create_new(candidate);
    if (created.ok()) {
      temporary_path_ = std::move(candidate);
      handle_ = created.value;
      open_ = true;
      temporary_exists_ = true;
      return created;
    }
    if (created.value != file_exists) return created;
  }
  return DosResult{true, file_exists};
}

DosResult ReplacingFile::write(const void* buffer, uint16_t count) {
  if (!open_) return DosResult{true, invalid_handle};
  if (failed_) return DosResult{true, failure_};
  DosResult written = dos_.write(handle_, buffer, count);
  if (written.ok() && written.value < count) written = DosResult{true, disk_full};
  if (!written.ok()) {
    failed_ = true;
    failure_ = written.value;
  }
  return written;
}

DosResult ReplacingFile::commit() {
  if (!open_) return DosResult{true, invalid_handle};
  open_ = false;
  // A failed write leaves a file with a hole: the old file must stay.
  DosResult result = failed_ ? DosResult{true, failure_} : dos_.commit(handle_);
  DosResult closed = dos_.close(handle_);
  if (result.ok()) result = closed;
  if (result.ok()) {
    // The new file keeps the old one's permissions.
    std::optional<std::string> host_target = dos_.host_path(target_path_);
    std::optional<std::string> host_temp = dos_.host_path(temporary_path_);
    struct stat st;
    if (host_target && host_temp && ::stat(host_target->c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
      ::chmod(host_temp->c_str(), st.st_mode & 07777);
    }
    result = dos_.rename(temporary_path_, target_path_);
  }
  if (!result.ok()) {
    (void)dos_.remove(temporary_path_);
    temporary_exists_ = false;
    return result;
  }
  committed_ = true;
  temporary_exists_ = false;
  if (auto host_folder = dos_.host_path(split_folder(target_path_).first)) sync_folder(*host_folder);
  return result;
}

}  // namespace dos
