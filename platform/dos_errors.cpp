// SPDX-License-Identifier: MIT
#include "platform/dos_errors.h"

#include <cerrno>
#include <cstdio>

#include "platform/dos_files.h"

namespace platform::dos {
namespace {

struct ErrnoRow {
  int error;
  uint16_t extended_error;
};

// ENOENT is not here: whether it is "file" or "path not found" depends on the
// path, so the file services decide it themselves.
constexpr ErrnoRow errno_table[] = {
    {ENOENT, file_not_found}, {ENOTDIR, path_not_found},     {ENAMETOOLONG, name_too_long},
    {ELOOP, path_not_found},  {EMFILE, too_many_open_files}, {ENFILE, too_many_open_files},
    {EACCES, access_denied},  {EPERM, access_denied},        {EROFS, access_denied},
    {EISDIR, access_denied},  {ENOTEMPTY, access_denied},    {EBUSY, access_denied},
    {ETXTBSY, access_denied}, {EBADF, invalid_handle},       {EXDEV, not_same_device},
    {EEXIST, file_exists},    {ENOSPC, disk_full},           {EFBIG, disk_full},
    {EDQUOT, disk_full},
};

struct ErrorText {
  uint16_t code;
  const char* text;
};

constexpr ErrorText error_texts[] = {
    {no_error, "no error"},
    {file_not_found, "file not found"},
    {path_not_found, "path not found"},
    {too_many_open_files, "too many open files"},
    {access_denied, "access denied"},
    {invalid_handle, "invalid handle"},
    {invalid_drive, "invalid drive"},
    {not_same_device, "not the same device"},
    {write_protected, "disk write-protected"},
    {general_failure, "general failure"},
    {disk_full, "disk full"},
    {file_exists, "file exists"},
    {fail_on_int24, "device error (fail on INT 24)"},
    {name_too_long, "name too long"},
};

}  // namespace

ErrnoOutcome outcome_for_errno(int error, uint16_t device_error) {
  if (error == ENXIO || error == ENODEV) return {true, device_not_ready};
  if (error == EIO) return {true, device_error};
  for (const ErrnoRow& row : errno_table) {
    if (row.error == error) return {false, row.extended_error};
  }
  return {false, general_failure};
}

const char* describe_extended_error(uint16_t code) {
  for (const ErrorText& row : error_texts) {
    if (row.code == code) return row.text;
  }
  // Codes we never produce ourselves; the buffer is per thread so callers can
  // print it right away.
  thread_local char other[32];
  std::snprintf(other, sizeof other, "disk error %u", static_cast<unsigned>(code));
  return other;
}

}  // namespace platform::dos
