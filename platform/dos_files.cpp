// SPDX-License-Identifier: MIT
#include "platform/dos_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/dos_errors.h"
#include "platform/dos_path.h"

namespace platform::dos {

// Handles 0 to 4 belong to the standard devices in DOS; files start at 5.
constexpr Handle first_file_handle = 5;

// One entry of the handle table. It has no destructor that closes fd, so whoever drops an entry
// must close the descriptor first: close(), the destructor of DosFiles and the refusal in
// add_handle do so.
struct DosFiles::OpenFile {
  int fd = -1;                                         // host file, or -1 for a memory file
  std::shared_ptr<const std::vector<uint8_t>> memory;  // the memory file's bytes
  // Host files leave this at 0, as the descriptor keeps its own offset.
  size_t position = 0;                                 // read position in `memory`
  OpenAccess access = OpenAccess::read;
};

namespace {

DosResult success(uint16_t value) { return DosResult{false, value}; }

// Both tests refuse just the opposite one-way access, so a handle opened for reading and writing
// passes each of them.
bool can_read(OpenAccess access) { return access != OpenAccess::write; }
bool can_write(OpenAccess access) { return access != OpenAccess::read; }

// A planned fault without an errno becomes EIO, because 0 would count as success. EIO is a device
// failure, so it reaches the critical-error handler.
int injected(int error) { return error != 0 ? error : EIO; }

// write() answers these errors with a short count instead of passing them to settle().
bool is_disk_full(int error) { return error == ENOSPC || error == EFBIG || error == EDQUOT; }

// Reads until `count` bytes or the end of the file; 0 or an errno.
int read_fully(int fd, uint8_t* buffer, size_t count, size_t* done) {
  // A short read is followed by another one, so a count below the request means end of file or an
  // error. Bytes read before an error stay counted in *done.
  while (*done < count) {
    ssize_t n = ::read(fd, buffer + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) break;
    *done += static_cast<size_t>(n);
  }
  return 0;
}

// Continues from *done and advances it, so a caller can call again after an error and only the
// rest goes out. Returns 0 or an errno.
int write_fully(int fd, const uint8_t* buffer, size_t count, size_t* done) {
  while (*done < count) {
    ssize_t n = ::write(fd, buffer + *done, count - *done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    // Without this a write that takes nothing would loop for ever; it is treated as a full disk.
    if (n == 0) return ENOSPC;
    *done += static_cast<size_t>(n);
  }
  return 0;
}

// Follows links, and any failure of stat counts as "not there", a link without a target included.
bool host_exists(const std::string& host_path) {
  struct stat st;
  return ::stat(host_path.c_str(), &st) == 0;
}

}  // namespace

DosFiles::DosFiles(InterruptVectorTable& vectors) : vectors_(vectors) {}

// Handles still open are closed without asking the critical-error handler, and the results are not
// looked at. Memory files have fd -1 and need no call.
DosFiles::~DosFiles() {
  for (auto& [handle, file] : open_files_) {
    if (file->fd >= 0) ::close(file->fd);
  }
}

// For failures that DOS code finds by itself, such as a bad handle: the code is stored and
// returned, and the critical-error handler is not asked.
DosResult DosFiles::fail(uint16_t code) {
  last_error_ = code;
  return DosResult{true, code};
}

CriticalAction DosFiles::ask_critical_handler(uint16_t device_error) {
  // Read the vector at each failure: the decoder installs its own handler
  // for the length of a decode.
  const InterruptVector& v = vectors_.vector[critical_error_interrupt];
  // With no handler installed, a device failure simply fails the call.
  if (v.entry == nullptr) return CriticalAction::fail;
  return v.entry(v.context, device_error);
}

// Decides what a failed host call means. Ordinary errors store an extended error and give failed;
// device failures go to the critical-error handler, whose answer picks the result. With ignored,
// last_error_ keeps its old value, so a caller that still reports a failure has to set it. Callers
// pass first_attempt as false where a second try makes no sense.
DosFiles::Settled DosFiles::settle(int error, uint16_t device_error, bool first_attempt, const std::string* host_path) {
  ErrnoOutcome outcome = outcome_for_errno(error, device_error);
  if (!outcome.device_failure) {
    uint16_t code = outcome.code;
    // ENOENT alone does not tell which part is missing. For SUB/A.GIF it stays "file not found" if
    // SUB exists and becomes "path not found" if not. Calls on an open handle have no path and
    // pass null.
    if (error == ENOENT && host_path != nullptr && !parent_folder_exists(*host_path)) code = path_not_found;
    last_error_ = code;
    return Settled::failed;
  }
  switch (ask_critical_handler(outcome.code)) {
    case CriticalAction::retry:
      // One retry is granted. If the second attempt fails on the device and the handler asks for a
      // retry again, the call ends with fail_on_int24, so the callers' loops end.
      if (first_attempt) return Settled::retry;
      break;
    case CriticalAction::ignore:
      return Settled::ignored;
    case CriticalAction::fail:
    case CriticalAction::terminate:
      break;
  }
  last_error_ = fail_on_int24;
  return Settled::failed;
}

DosResult DosFiles::injected_open_fault() {
  // The fault hits every attempt, so a retry meets it again; an open cannot
  // be ignored, there would be no handle to give back.
  if (ask_critical_handler(faults_.open_device_error) == CriticalAction::retry) {
    // Asked again as the second attempt would do; this answer no longer matters.
    ask_critical_handler(faults_.open_device_error);
  }
  return fail(fail_on_int24);
}

DosFiles::OpenFile* DosFiles::find(Handle handle) {
  auto it = open_files_.find(handle);
  return it == open_files_.end() ? nullptr : it->second.get();
}

// Takes over the file and gives it the lowest free handle. With 5, 6 and 8 open, handle moves from
// 5 to 7 and stops at entry 8, so the new file gets 7.
DosResult DosFiles::add_handle(std::unique_ptr<OpenFile> file) {
  Handle handle = first_file_handle;
  // The map is ordered: the first gap is the lowest free handle.
  for (const auto& entry : open_files_) {
    if (entry.first > handle) break;
    if (entry.first == handle) ++handle;
  }
  if (handle == 0xFFFF) {
    // The entry is dropped here, so its descriptor must be closed or it would leak.
    if (file->fd >= 0) ::close(file->fd);
    return fail(too_many_open_files);
  }
  open_files_.emplace(handle, std::move(file));
  return success(handle);
}

// Shared by the open and create calls: resolves the path, opens the host file and enters it in the
// table. The loop runs a second time only if the critical-error handler asks for a retry.
DosResult DosFiles::open_host(std::string_view path, int flags, OpenAccess access, bool fault_if_exists) {
  std::optional<std::string> host = host_path(path);
  if (!host) return fail(invalid_drive);

  for (bool first = true;; first = false) {
    int error = 0;
    int fd = -1;
    // Tested before the host open, so a planned fault hits a create over an existing file before
    // O_TRUNC can empty it. Creating a name that does not exist yet goes through.
    if (fault_if_exists && faults_.device_error_on_open && host_exists(*host)) return injected_open_fault();
    // Non-blocking so that a FIFO cannot hang the open; cleared below.
    fd = ::open(host->c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
    if (fd < 0) {
      error = errno;
    } else {
      struct stat st;
      // The host lets a folder be opened for reading, so the type is checked on the open
      // descriptor, which also leaves no gap between check and open.
      if (::fstat(fd, &st) != 0) {
        error = errno;
      } else if (S_ISDIR(st.st_mode) || !(S_ISREG(st.st_mode) || S_ISCHR(st.st_mode))) {
        error = EACCES;  // folders, pipes and sockets are no files to DOS
      } else {
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
      }
      if (error != 0) ::close(fd);
    }
    if (error == 0) {
      auto file = std::make_unique<OpenFile>();
      file->fd = fd;
      file->access = access;
      // From here the table owns fd, and add_handle closes it if no handle is free.
      return add_handle(std::move(file));
    }
    switch (settle(error, device_not_ready, first, &*host)) {
      case Settled::retry:
        continue;
      case Settled::ignored:  // there is no handle to give back
        last_error_ = fail_on_int24;
        [[fallthrough]];
      case Settled::failed:
        return DosResult{true, last_error_};
    }
  }
}

DosResult DosFiles::open(std::string_view path, OpenAccess access) {
  // Memory files are looked up by the exact text of the path, case included, and come before any
  // host file of that name.
  if (auto it = memory_files_.find(std::string(path)); it != memory_files_.end()) {
    if (access != OpenAccess::read) return fail(access_denied);
    if (faults_.device_error_on_open) return injected_open_fault();
    auto file = std::make_unique<OpenFile>();
    // The bytes are shared, not copied, while each handle has its own read position.
    file->memory = it->second;
    file->access = access;
    return add_handle(std::move(file));
  }
  // Indexed by the number of the OpenAccess value, so the order must follow that enum.
  static constexpr int flags[] = {O_RDONLY, O_WRONLY, O_RDWR};
  return open_host(path, flags[static_cast<int>(access)], access, true);
}

DosResult DosFiles::create(std::string_view path) {
  if (memory_files_.count(std::string(path)) != 0) return fail(access_denied);
  return open_host(path, O_WRONLY | O_CREAT | O_TRUNC, OpenAccess::write, true);
}

DosResult DosFiles::create_new(std::string_view path) {
  if (memory_files_.count(std::string(path)) != 0) return fail(file_exists);
  // O_EXCL makes the host check and create in one step, so an existing file is never opened;
  // EEXIST comes back as file_exists.
  return open_host(path, O_WRONLY | O_CREAT | O_EXCL, OpenAccess::write, false);
}

DosResult DosFiles::open_append(std::string_view path) {
  if (memory_files_.count(std::string(path)) != 0) return fail(access_denied);
  // A missing file is created, and O_APPEND puts each write at the current end of the file.
  return open_host(path, O_WRONLY | O_CREAT | O_APPEND, OpenAccess::write, true);
}

DosResult DosFiles::read(Handle handle, void* buffer, uint16_t count) {
  OpenFile* file = find(handle);
  if (file == nullptr) return fail(invalid_handle);
  if (!can_read(file->access)) return fail(access_denied);
  // Counts calls over all handles, but only those that passed the checks above. A plan with
  // fail_read_number 3 fails the third such call; 0 plans no fault.
  ++reads_;
  bool fault = faults_.fail_read_number != 0 && reads_ == faults_.fail_read_number;

  auto* bytes = static_cast<uint8_t*>(buffer);
  for (bool first = true;; first = false) {
    size_t done = 0;
    int error = 0;
    // The planned fault hits the first attempt only, so a retry does the real read.
    if (fault && first) {
      error = injected(faults_.read_errno);
    } else if (file->memory) {
      const std::vector<uint8_t>& data = *file->memory;
      // With 10 bytes, position 8 and count 5 this gives 2; at position 10 it gives 0, which is
      // how the end of the file is reported.
      done = std::min<size_t>(count, data.size() - std::min(file->position, data.size()));
      if (done != 0) std::memcpy(bytes, data.data() + file->position, done);
      file->position += done;
    } else {
      error = read_fully(file->fd, bytes, count, &done);
    }
    if (error == 0) return success(static_cast<uint16_t>(done));
    switch (settle(error, device_read_fault, first, nullptr)) {
      case Settled::retry:
        continue;
      case Settled::ignored:
        // The caller sees a read of no bytes, the same answer as at the end of the file.
        return success(0);
      case Settled::failed:
        return DosResult{true, last_error_};
    }
  }
}

DosResult DosFiles::write(Handle handle, const void* buffer, uint16_t count) {
  OpenFile* file = find(handle);
  if (file == nullptr) return fail(invalid_handle);
  if (!can_write(file->access)) return fail(access_denied);
  ++writes_;
  bool fault = faults_.fail_write_number != 0 && writes_ == faults_.fail_write_number;
  if (faults_.during_write) faults_.during_write();

  const auto* bytes = static_cast<const uint8_t*>(buffer);
  size_t done = 0;  // kept across a retry: only the rest is written again
  for (bool first = true;; first = false) {
    int error = 0;
    if (fault && first) {
      error = injected(faults_.write_errno);
      // A disk that fills up takes part of the bytes first.
      if (is_disk_full(error)) {
        // With a count of 512, 256 bytes are really written and then reported. If this write fails
        // by itself, its own error takes the place of the planned one.
        if (int partial = write_fully(file->fd, bytes, count / 2, &done); partial != 0) error = partial;
      }
    } else {
      error = write_fully(file->fd, bytes, count, &done);
    }
    if (error == 0) return success(static_cast<uint16_t>(done));
    if (is_disk_full(error)) {
      last_error_ = disk_full;
      // A full disk is not a failed call: the caller must compare the returned count with the one
      // it asked for, and last_error_ holds the reason.
      return success(static_cast<uint16_t>(done));
    }
    switch (settle(error, device_write_fault, first, nullptr)) {
      case Settled::retry:
        continue;
      case Settled::ignored:
        return success(static_cast<uint16_t>(done));
      case Settled::failed:
        return DosResult{true, last_error_};
    }
  }
}

DosResult DosFiles::commit(Handle handle) {
  OpenFile* file = find(handle);
  if (file == nullptr) return fail(invalid_handle);
  // A memory file has nothing to flush.
  if (file->fd < 0) return success(0);
  if (faults_.during_commit) faults_.during_commit();
  for (bool first = true;; first = false) {
    // EINVAL and EROFS mean that this descriptor cannot be synced at all, as with some devices, so
    // they count as done.
    if (::fsync(file->fd) == 0 || errno == EINVAL || errno == EROFS) return success(0);
    switch (settle(errno, device_write_fault, first, nullptr)) {
      case Settled::retry:
        continue;
      case Settled::ignored:
        return success(0);
      case Settled::failed:
        return DosResult{true, last_error_};
    }
  }
}

DosResult DosFiles::close(Handle handle) {
  auto it = open_files_.find(handle);
  if (it == open_files_.end()) return fail(invalid_handle);
  std::unique_ptr<OpenFile> file = std::move(it->second);
  // Removed before the host close, so the handle number is free again even when the close reports
  // an error.
  open_files_.erase(it);

  int error = 0;
  // After EINTR, Linux has released the descriptor already, so this is no error and the close is
  // not repeated.
  if (file->fd >= 0 && ::close(file->fd) != 0 && errno != EINTR) error = errno;
  // A planned fault changes only the answer; the host file has really been closed by now.
  if (faults_.fail_close) error = injected(faults_.close_errno);
  if (error == 0) return success(0);
  // The handle is gone whatever the answer, so there is nothing to retry.
  if (settle(error, device_write_fault, false, nullptr) == Settled::ignored) return success(0);
  return DosResult{true, last_error_};
}

DosResult DosFiles::rename(std::string_view from, std::string_view to) {
  if (memory_files_.count(std::string(from)) != 0) return fail(access_denied);
  std::optional<std::string> host_from = host_path(from);
  std::optional<std::string> host_to = host_path(to);
  // Both paths are resolved before the host is touched, so a bad drive in either leaves the files
  // as they were.
  if (!host_from || !host_to) return fail(invalid_drive);
  if (::rename(host_from->c_str(), host_to->c_str()) == 0) return success(0);
  int error = errno;
  // Tell which of the two paths is wrong.
  const std::string* culprit = host_exists(*host_from) || !parent_folder_exists(*host_to) ? &*host_to : &*host_from;
  // The culprit matters for ENOENT only. If the source is missing and the target's folder exists,
  // the source is examined; otherwise the target is.
  settle(error, device_write_fault, false, culprit);
  return DosResult{true, last_error_};
}

DosResult DosFiles::remove(std::string_view path) {
  if (memory_files_.count(std::string(path)) != 0) return fail(access_denied);
  std::optional<std::string> host = host_path(path);
  if (!host) return fail(invalid_drive);
  if (::unlink(host->c_str()) == 0) return success(0);
  settle(errno == EISDIR ? EACCES : errno, device_write_fault, false, &*host);
  return DosResult{true, last_error_};
}

// Enters a descriptor that the caller opened. Ownership passes with the call: fd is closed later
// with its handle, or at once if none is free.
DosResult DosFiles::adopt(int fd, OpenAccess access) {
  auto file = std::make_unique<OpenFile>();
  file->fd = fd;
  file->access = access;
  return add_handle(std::move(file));
}

DosResult DosFiles::fail_host_call(int error, const std::string* host_path) {
  // This call always reports a failure, so an ignored one needs a code of its own instead of
  // whatever last_error_ held before.
  if (settle(error, device_write_fault, false, host_path) == Settled::ignored) last_error_ = fail_on_int24;
  return DosResult{true, last_error_};
}

std::optional<std::string> DosFiles::host_path(std::string_view dos_path) const {
  // With host_names_ set, names pass unchanged and this cannot fail; otherwise an empty result
  // makes the callers answer "invalid drive".
  if (host_names_) return std::string(dos_path);
  return resolve_host_path(dos_path);
}

void DosFiles::add_memory_file(std::string name, std::vector<uint8_t> bytes) {
  // A name added again gets the new bytes, while handles already open go on reading the old ones
  // through their shared pointer.
  memory_files_[std::move(name)] = std::make_shared<const std::vector<uint8_t>>(std::move(bytes));
}

void DosFiles::set_faults(const FaultPlan& plan) {
  faults_ = plan;
  // The counters restart with each plan, so its read and write numbers count from this call.
  reads_ = 0;
  writes_ = 0;
}

}  // namespace platform::dos
