// SPDX-License-Identifier: MIT
#pragma once
// Our stand-in for the DOS file services (interrupt 21h): handles, sequential
// reads and writes, DOS extended error codes, and the critical-error vector for
// device failures. Paths are DOS paths as the user typed them: a backslash is a
// directory separator, names are matched case-blind when no exact match exists.
// A program whose names come from the host's command line rather than from a
// DOS dialogue sets `set_host_names`: its paths are then host paths as they
// stand.
//
// Files can also be served from memory (tests, fuzzing), and faults can be
// injected so tests can exercise every failure without touching the real disk.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/interrupt_vectors.h"

namespace platform::dos {

using Handle = uint16_t;

// DOS extended error codes (function 59h) the stand-in produces.
enum ExtendedError : uint16_t {
  no_error = 0,
  file_not_found = 2,
  path_not_found = 3,
  too_many_open_files = 4,
  access_denied = 5,
  invalid_handle = 6,
  invalid_drive = 15,
  not_same_device = 17,  // a rename across file systems
  write_protected = 19,
  general_failure = 31,
  disk_full = 39,  // reported by our write when fewer bytes fit
  file_exists = 80,
  fail_on_int24 = 83,   // the critical-error handler answered "fail"
  name_too_long = 206,  // a name or path longer than the host allows (the code later DOS versions use)
};

// Device error codes handed to the critical-error handler.
enum DeviceError : uint16_t {
  device_write_protected = 0,
  device_not_ready = 2,
  device_data_error = 4,
  device_seek_error = 6,
  device_read_fault = 11,
  device_write_fault = 10,
  device_general_failure = 12,
};

// Carry clear: `value` is the call's result. Carry set: `value` is the error code.
struct [[nodiscard]] DosResult {
  bool carry = false;
  uint16_t value = 0;
  bool ok() const { return !carry; }
};

// Injected failures. Counting starts at 1 for the first call of each kind
// after the plan was set; 0 means "never". An errno of 0 stands for EIO.
//
// Device failures (EIO, ENXIO, injected device errors) go to the handler in
// the critical-error vector (24h) with a device error code; no handler means
// "fail". Its answer: fail or terminate -> the call fails with fail_on_int24
// (we never end the program from inside a file call); retry -> the call is
// tried once more, and a second device failure fails it; ignore -> a read or
// write goes on as if it had moved no bytes, a close as if it succeeded, an
// open fails. An injected read or write fault hits one attempt only, so a
// retry of it succeeds; an injected open fault hits every attempt.
struct FaultPlan {
  unsigned fail_read_number = 0;      // this read fails ...
  int read_errno = 0;                 // ... with this errno (EIO and friends reach the vector)
  unsigned fail_write_number = 0;     // this write fails ...
  int write_errno = 0;                // ... with this errno (ENOSPC: a short write)
  bool device_error_on_open = false;  // every open of an existing file meets a device error
  uint16_t open_device_error = device_not_ready;
  bool fail_close = false;        // every close reports failure
  int close_errno = 0;            // errno of the failing close (EIO reaches the vector)
  int reserve_errno = 0;          // reserving space for a file rewritten in place fails (ENOSPC: disk full)
  bool no_unnamed_files = false;  // a file system without unnamed files (O_TMPFILE): temporary files get names
  // Run inside each write before its bytes move, and inside each flush: a
  // slow disk during which a test sends a signal or a break.
  std::function<void()> during_write = nullptr;
  std::function<void()> during_commit = nullptr;
};

enum class OpenAccess : uint8_t { read = 0, write = 1, read_write = 2 };

class DosFiles {
 public:
  explicit DosFiles(InterruptVectorTable& vectors);
  ~DosFiles();
  DosFiles(const DosFiles&) = delete;
  DosFiles& operator=(const DosFiles&) = delete;

  // 3Dh: open an existing file.
  DosResult open(std::string_view path, OpenAccess access);
  // 3Ch: create a file, or truncate an existing one; open for writing.
  DosResult create(std::string_view path);
  // 5Bh: create a file that must not exist yet (file_exists otherwise); open for writing.
  DosResult create_new(std::string_view path);
  // Open for writing at the end of the file; a missing file is created empty.
  DosResult open_append(std::string_view path);
  // 3Fh: read up to `count` bytes; the value is the number read (0 at end of file).
  DosResult read(Handle handle, void* buffer, uint16_t count);
  // 40h: write `count` bytes; the value is the number written. As in DOS, a
  // full disk is no failure: the value is smaller than `count`, and the
  // extended error then reads disk_full. Writing 0 bytes writes nothing.
  DosResult write(Handle handle, const void* buffer, uint16_t count);
  // 68h: flush the file's data to the disk.
  DosResult commit(Handle handle);
  // 3Eh: close. The handle is released even when the close reports failure.
  DosResult close(Handle handle);
  // 56h: rename (replacing an existing target, as a POSIX rename does).
  DosResult rename(std::string_view from, std::string_view to);
  // 41h: delete a file.
  DosResult remove(std::string_view path);

  // Takes a host file the caller opened into the handle table; the handle
  // owns it from now on. For files the services above cannot open (unnamed
  // temporary files, files opened relative to a folder).
  DosResult adopt(int fd, OpenAccess access);
  // A host call made on behalf of these services failed with `error`: the
  // call's DOS result, with the extended error set (device failures go to the
  // critical-error handler, whose retry cannot be honoured here). `host_path`
  // tells "file not found" from "path not found".
  DosResult fail_host_call(int error, const std::string* host_path = nullptr);
  // Fails with `code` and sets it as the extended error.
  DosResult fail_with(uint16_t code) { return fail(code); }
  // The fault plan in force, for the layers that make host calls of their own.
  const FaultPlan& faults() const { return faults_; }

  // 59h: the extended error code of the last failed call.
  uint16_t extended_error() const { return last_error_; }

  // The host path a DOS path names: separators translated, each existing
  // component matched case-blind. nullopt when the path names a drive. With
  // host names, the path itself.
  std::optional<std::string> host_path(std::string_view dos_path) const;

  // Whether paths are host paths as they stand: a backslash is an ordinary
  // character, there are no drives, and a name opens only the file spelled
  // exactly so. For names a shell gave, which must open the file they name.
  void set_host_names(bool on) { host_names_ = on; }
  bool host_names() const { return host_names_; }

  // Serve `bytes` as a read-only file under this exact DOS name (no disk access).
  void add_memory_file(std::string name, std::vector<uint8_t> bytes);
  // Replaces the fault plan and restarts its read and write counts.
  void set_faults(const FaultPlan& plan);

  InterruptVectorTable& vectors() { return vectors_; }

 private:
  struct OpenFile;
  enum class Settled : uint8_t { failed, retry, ignored };
  DosResult fail(uint16_t code);
  CriticalAction ask_critical_handler(uint16_t device_error);
  // After a failed attempt: fails the call (setting the extended error), or
  // tells the caller to retry or to go on as if nothing was moved.
  Settled settle(int error, uint16_t device_error, bool first_attempt, const std::string* host_path);
  DosResult open_host(std::string_view path, int flags, OpenAccess access, bool fault_if_exists);
  DosResult injected_open_fault();
  DosResult add_handle(std::unique_ptr<OpenFile> file);
  OpenFile* find(Handle handle);

  InterruptVectorTable& vectors_;
  uint16_t last_error_ = no_error;
  std::map<std::string, std::shared_ptr<const std::vector<uint8_t>>> memory_files_;
  std::map<Handle, std::unique_ptr<OpenFile>> open_files_;
  FaultPlan faults_;
  bool host_names_ = false;
  unsigned reads_ = 0;
  unsigned writes_ = 0;
};

// Describes an extended error for users: "file not found", "access denied", ...
const char* describe_extended_error(uint16_t code);

}  // namespace platform::dos
