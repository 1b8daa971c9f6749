// SPDX-License-Identifier: MIT
#include "host/replacing_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <utility>

#include "host/temporary_files.h"

namespace host {

using namespace platform::dos;
namespace {

constexpr int name_attempts = 16;            // tries at a free temporary name before giving up
constexpr int link_limit = 40;               // symbolic links followed before ELOOP, as the kernel does
constexpr std::size_t write_piece = 0xFFF0;  // the most one DOS write moves

DosResult success(uint16_t value) { return DosResult{false, value}; }

// "/a/b/NAME" -> "/a/b" and "NAME"; "NAME" -> "" (the current folder) and "NAME".
std::pair<std::string, std::string> split_host(const std::string& host_path) {
  const std::size_t slash = host_path.find_last_of('/');
  if (slash == std::string::npos) return {"", host_path};
  return {slash == 0 ? "/" : host_path.substr(0, slash), host_path.substr(slash + 1)};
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

// A hidden name beside the target that listings skip, shortened so that it is
// never what makes the name too long for the folder.
std::string temporary_name(const std::string& name, int folder_fd) {
  long name_max = ::fpathconf(folder_fd, _PC_NAME_MAX);
  if (name_max <= 0) name_max = NAME_MAX;
  const std::size_t room = static_cast<std::size_t>(std::max(name_max - 8, 0L));  // "." + "." + 6
  return "." + name.substr(0, room) + "." + random_suffix();
}

struct Resolved {
  int error = 0;     // errno of the lookup, 0 when it went through
  std::string path;  // the file the links lead to (or the last one tried)
  bool exists = false;
  struct stat st {};  // of that file, when it exists
};

int protected_symlinks_override = -1;  // -1: the kernel's setting

// fs.protected_symlinks; 0 where it cannot be read.
int protected_symlinks() {
  if (protected_symlinks_override >= 0) return protected_symlinks_override;
  const int fd = ::open("/proc/sys/fs/protected_symlinks", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  char text[16] = {};
  const ssize_t length = ::read(fd, text, sizeof text - 1);
  ::close(fd);
  return length > 0 ? std::atoi(text) : 0;
}

// The kernel's rule for the link `link_st` at `path` under fs.protected_symlinks:
// in a sticky folder that everyone may write to, a link is followed only by
// its owner or when it belongs to the folder's owner. We resolve links
// ourselves, so we keep the rule ourselves, root included.
bool may_follow(const std::string& path, const struct stat& link_st) {
  if (link_st.st_uid == ::geteuid()) return true;
  const std::string folder = split_host(path).first;
  struct stat folder_st;
  if (::stat(folder.empty() ? "." : folder.c_str(), &folder_st) != 0) return true;  // the open then fails
  if ((folder_st.st_mode & (S_ISVTX | S_IWOTH)) != (S_ISVTX | S_IWOTH)) return true;
  if (link_st.st_uid == folder_st.st_uid) return true;
  return protected_symlinks() < 1;
}

// Follows the symbolic links that `path` names to the file they resolve to; a
// link to a missing file resolves to that file, which a write creates.
Resolved follow_links(std::string path) {
  for (int followed = 0; followed <= link_limit; ++followed) {
    Resolved r;
    r.path = path;
    if (::lstat(path.c_str(), &r.st) != 0) {
      if (errno != ENOENT) r.error = errno;
      return r;
    }
    if (!S_ISLNK(r.st.st_mode)) {
      r.exists = true;
      return r;
    }
    if (!may_follow(path, r.st)) return Resolved{EACCES, path};
    std::string target(PATH_MAX, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) return Resolved{errno, path};
    if (length == 0 || static_cast<std::size_t>(length) >= target.size()) return Resolved{ENAMETOOLONG, path};
    target.resize(static_cast<std::size_t>(length));
    if (target.front() != '/') {
      const std::string folder = split_host(path).first;
      if (!folder.empty()) target = (folder == "/" ? "" : folder) + "/" + target;
    }
    path = std::move(target);
  }
  return Resolved{ELOOP, path};
}

// Whether this user may give a new file the owner and group `uid`, `gid`.
bool may_give_owner(uid_t uid, gid_t gid) {
  if (::geteuid() == 0) return true;
  if (uid != ::geteuid()) return false;
  if (gid == ::getegid()) return true;
  const int count = ::getgroups(0, nullptr);
  if (count <= 0) return false;
  std::vector<gid_t> groups(static_cast<std::size_t>(count));
  const int got = ::getgroups(count, groups.data());
  return got > 0 && std::find(groups.begin(), groups.begin() + got, gid) != groups.begin() + got;
}

bool unnamed_files_unsupported(int error) { return error == EOPNOTSUPP || error == EISDIR || error == EINVAL; }

bool may_not_write_folder(int error) { return error == EACCES || error == EPERM || error == EROFS; }

}  // namespace

void override_protected_symlinks(int value) { protected_symlinks_override = value; }

ReplacingFile::ReplacingFile(DosFiles& dos, std::string dos_path, const host::BreakSignal* breaks)
    : dos_(dos), breaks_(breaks), target_path_(std::move(dos_path)) {}

ReplacingFile::~ReplacingFile() {
  discard();
  if (folder_fd_ >= 0) ::close(folder_fd_);
}

void ReplacingFile::discard() {
  if (handle_open_) (void)dos_.close(handle_);
  handle_open_ = false;
  if (!temporary_name_.empty()) {
    EndingSignalsHeld held;
    ::unlinkat(folder_fd_, temporary_name_.c_str(), 0);
    forget_temporary_file(remembered_slot_);
    remembered_slot_ = -1;
    temporary_name_.clear();
  }
  if (own_fd_ >= 0) ::close(own_fd_);
  own_fd_ = -1;
  mode_ = Mode::closed;
  pending_.clear();
}

DosResult ReplacingFile::open() {
  if (used_) return DosResult{true, access_denied};
  used_ = true;
  const std::optional<std::string> host = dos_.host_path(target_path_);
  if (!host) return dos_.fail_with(invalid_drive);
  if (split_host(*host).second.empty()) return dos_.fail_with(access_denied);  // names a folder, not a file

  const Resolved target = follow_links(*host);
  if (target.error != 0) return dos_.fail_host_call(target.error, &target.path);
  auto [folder, name] = split_host(target.path);
  if (name.empty()) return dos_.fail_with(access_denied);
  name_ = std::move(name);
  host_target_ = target.path;
  folder_fd_ = ::open(folder.empty() ? "." : folder.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
  if (folder_fd_ < 0) {
    const int error = errno;
    return dos_.fail_host_call(error == ENOENT ? ENOTDIR : error, &host_target_);
  }

  // An existing target must be writable by us, as it is for a plain write.
  int target_fd = -1;
  if (target.exists) {
    // Folders, pipes and devices are no files to replace.
    if (!S_ISREG(target.st.st_mode)) return dos_.fail_with(access_denied);
    target_fd = ::openat(folder_fd_, name_.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (target_fd < 0) return dos_.fail_host_call(errno, &host_target_);
    struct stat st;
    if (::fstat(target_fd, &st) != 0 || !S_ISREG(st.st_mode)) {
      ::close(target_fd);
      return dos_.fail_with(access_denied);
    }
    target_exists_ = true;
    old_ = {st.st_uid, st.st_gid, st.st_mode, st.st_size};
    // A rename would detach the other links, or hand the file to us.
    if (st.st_nlink > 1 || !may_give_owner(st.st_uid, st.st_gid)) return open_in_place(target_fd);
  }

  int fd = -1;
  int error = 0;
  const bool unnamed = !dos_.faults().no_unnamed_files && ::access("/proc/self/fd", X_OK) == 0;
  if (unnamed) {
    // Nobody can open a file without a name, so nobody can slip another in its place.
    fd = ::openat(folder_fd_, ".", O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    error = fd < 0 ? errno : 0;
    if (fd >= 0) mode_ = Mode::unnamed;
  }
  if (fd < 0 && (!unnamed || unnamed_files_unsupported(error))) {
    for (int attempt = 0; attempt < name_attempts; ++attempt) {
      std::string candidate = temporary_name(name_, folder_fd_);
      EndingSignalsHeld held;  // created and remembered as one step
      fd = ::openat(folder_fd_, candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
      error = fd < 0 ? errno : 0;
      if (fd >= 0) {
        temporary_name_ = std::move(candidate);
        remembered_slot_ = remember_temporary_file(folder_fd_, temporary_name_.c_str());
        mode_ = Mode::named;
        break;
      }
      if (error != EEXIST) break;
    }
  }
  if (fd < 0) {
    // A writable target in a folder we may not write to is written in place.
    if (target_fd >= 0 && may_not_write_folder(error)) return open_in_place(target_fd);
    if (target_fd >= 0) ::close(target_fd);
    return dos_.fail_host_call(error, &host_target_);
  }
  if (target_fd >= 0) ::close(target_fd);
  return take_handle(fd);
}

DosResult ReplacingFile::open_in_place(int target_fd) {
  mode_ = Mode::in_place;
  return take_handle(target_fd);
}

DosResult ReplacingFile::take_handle(int fd) {
  own_fd_ = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
  const int dup_error = errno;
  const DosResult adopted = dos_.adopt(fd, OpenAccess::write);
  if (!adopted.ok() || own_fd_ < 0) {
    if (adopted.ok()) (void)dos_.close(adopted.value);
    discard();
    return adopted.ok() ? dos_.fail_host_call(dup_error, &host_target_) : adopted;
  }
  handle_ = adopted.value;
  handle_open_ = true;
  return adopted;
}

DosResult ReplacingFile::write(const void* buffer, uint16_t count) {
  if (!handle_open_) return DosResult{true, invalid_handle};
  if (failed_) return DosResult{true, failure_};
  if (mode_ == Mode::in_place) {
    // The target is touched only at the commit, once the space is reserved.
    const auto* bytes = static_cast<const uint8_t*>(buffer);
    pending_.insert(pending_.end(), bytes, bytes + count);
    return success(count);
  }
  DosResult written = dos_.write(handle_, buffer, count);
  if (written.ok() && written.value < count) written = DosResult{true, disk_full};
  if (!written.ok()) {
    failed_ = true;
    failure_ = written.value;
  }
  return written;
}

DosResult ReplacingFile::commit() {
  if (!handle_open_) return DosResult{true, invalid_handle};
  if (failed_) {
    // A failed write leaves a file with a hole: the old file must stay.
    discard();
    return DosResult{true, failure_};
  }
  const DosResult result = mode_ == Mode::in_place ? commit_in_place() : commit_replacement();
  if (!result.ok()) {
    discard();
    return result;
  }
  if (own_fd_ >= 0) ::close(own_fd_);
  own_fd_ = -1;
  mode_ = Mode::closed;
  // Makes the rename durable; best effort.
  const int folder = ::openat(folder_fd_, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (folder >= 0) {
    ::fsync(folder);
    ::close(folder);
  }
  return result;
}

DosResult ReplacingFile::commit_replacement() {
  if (const DosResult flushed = dos_.commit(handle_); !flushed.ok()) return flushed;
  if (target_exists_) {
    // Owner and group first: a change of owner clears the set-id bits.
    (void)::fchown(own_fd_, old_.uid, old_.gid);
    (void)::fchmod(own_fd_, old_.mode & 07777);
  } else {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    (void)::fchmod(own_fd_, 0666 & ~mask);  // as a plain create makes it
  }
  handle_open_ = false;
  if (const DosResult closed = dos_.close(handle_); !closed.ok()) return closed;
  if (breaks_ != nullptr && breaks_->arrived()) {
    broken_ = true;
    return DosResult{true, general_failure};
  }
  return mode_ == Mode::unnamed ? link_unnamed() : rename_named();
}

DosResult ReplacingFile::link_unnamed() {
  char proc_path[48];
  std::snprintf(proc_path, sizeof proc_path, "/proc/self/fd/%d", own_fd_);
  EndingSignalsHeld held;  // linked, renamed and forgotten as one step
  if (!target_exists_) {
    if (::linkat(AT_FDCWD, proc_path, folder_fd_, name_.c_str(), AT_SYMLINK_FOLLOW) == 0) return success(0);
    if (errno != EEXIST) return dos_.fail_host_call(errno, &host_target_);
  }
  // The hidden name lives from the link to the rename, which follow each
  // other at once: what a SIGKILL between them could leave is one call wide.
  // So the name is chosen and remembered (the handlers put in place) first;
  // the signals are held, so nothing acts on it before it is ours.
  int error = EEXIST;
  for (int attempt = 0; attempt < name_attempts && error == EEXIST; ++attempt) {
    std::string candidate = temporary_name(name_, folder_fd_);
    const int slot = remember_temporary_file(folder_fd_, candidate.c_str());
    error = ::linkat(AT_FDCWD, proc_path, folder_fd_, candidate.c_str(), AT_SYMLINK_FOLLOW) == 0 ? 0 : errno;
    if (error == 0) {
      temporary_name_ = std::move(candidate);
      remembered_slot_ = slot;
    } else {
      forget_temporary_file(slot);  // someone else's name, or none
    }
  }
  if (error != 0) return dos_.fail_host_call(error, &host_target_);
  // Linked exclusively a moment ago: the name is our file.
  return rename_over_target();
}

DosResult ReplacingFile::rename_named() {
  EndingSignalsHeld held;
  // Only what our handle wrote goes in place: the name must still be our file.
  struct stat ours, named;
  if (::fstat(own_fd_, &ours) != 0 ||
      ::fstatat(folder_fd_, temporary_name_.c_str(), &named, AT_SYMLINK_NOFOLLOW) != 0 || ours.st_dev != named.st_dev ||
      ours.st_ino != named.st_ino) {
    forget_temporary_file(remembered_slot_);  // not ours to remove
    remembered_slot_ = -1;
    temporary_name_.clear();
    return dos_.fail_with(access_denied);
  }
  return rename_over_target();
}

DosResult ReplacingFile::rename_over_target() {
  if (::renameat(folder_fd_, temporary_name_.c_str(), folder_fd_, name_.c_str()) != 0) {
    return dos_.fail_host_call(errno, &host_target_);
  }
  forget_temporary_file(remembered_slot_);
  remembered_slot_ = -1;
  temporary_name_.clear();
  return success(0);
}

DosResult ReplacingFile::commit_in_place() {
  // One writer at a time: a second one waits here, then writes its whole file.
  // A file system without such locks is written unlocked, as before.
  while (::flock(own_fd_, LOCK_EX) != 0) {
    if (errno == ENOLCK || errno == EOPNOTSUPP) break;
    if (errno != EINTR) return dos_.fail_host_call(errno, &host_target_);
    if (breaks_ != nullptr && breaks_->arrived()) break;
  }
  // From the first byte to the sync the ending signals wait, so that they
  // never leave old and new bytes mixed; they take their course afterwards.
  EndingSignalsHeld held;
  if (breaks_ != nullptr && breaks_->arrived()) {
    broken_ = true;
    return DosResult{true, general_failure};
  }
  // Another writer may have changed the file while we waited for it.
  struct stat now;
  if (::fstat(own_fd_, &now) != 0) return dos_.fail_host_call(errno, &host_target_);
  old_.size = now.st_size;
  const std::size_t size = pending_.size();
  // Reserve the space before the first byte changes: a full disk fails here.
  int error = dos_.faults().reserve_errno;
  if (error == 0) error = ::posix_fallocate(own_fd_, 0, static_cast<off_t>(size));
  if (unnamed_files_unsupported(error) || error == ENOSYS) {
    // No reservation on this file system: grow the file with zeros instead.
    error = 0;
    static const uint8_t zeros[4096] = {};
    for (off_t at = old_.size; at < static_cast<off_t>(size) && error == 0;) {
      const std::size_t piece = std::min(sizeof zeros, size - static_cast<std::size_t>(at));
      const ssize_t n = ::pwrite(own_fd_, zeros, piece, at);
      if (n > 0) at += n;
      if (n < 0 && errno != EINTR) error = errno;
      if (n == 0) error = ENOSPC;
    }
  }
  if (error != 0) {
    struct stat st;
    if (::fstat(own_fd_, &st) == 0 && st.st_size > old_.size) (void)::ftruncate(own_fd_, old_.size);
    return dos_.fail_host_call(error, &host_target_);
  }
  for (std::size_t done = 0; done < size;) {
    const auto piece = static_cast<uint16_t>(std::min(write_piece, size - done));
    const DosResult written = dos_.write(handle_, pending_.data() + done, piece);
    if (!written.ok()) return written;
    if (written.value < piece) return dos_.fail_with(disk_full);
    done += piece;
  }
  if (old_.size > static_cast<off_t>(size) && ::ftruncate(own_fd_, static_cast<off_t>(size)) != 0) {
    return dos_.fail_host_call(errno, &host_target_);
  }
  if (const DosResult flushed = dos_.commit(handle_); !flushed.ok()) return flushed;
  handle_open_ = false;
  return dos_.close(handle_);
}

}  // namespace host
