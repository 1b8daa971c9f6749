// SPDX-License-Identifier: MIT
#pragma once
// What a planar writer reports: the file was written, or which file failed
// and the DOS extended error of the call that failed.
#include <cstdint>
#include <string>

#include "host/replacing_file.h"
#include "platform/dos_files.h"

namespace encode {

struct [[nodiscard]] WriteResult {
  uint16_t error = platform::dos::no_error;  // DOS extended error; no_error when the file was written
  std::string file;                          // the DOS path that could not be written; empty when ok
  bool broken = false;                       // a break came before the file was put in place: the old file stays

  bool ok() const { return error == platform::dos::no_error && !broken; }
};

// The failure in one line for users, e.g. "can't write '.\MENU.DAT': disk full".
std::string describe_write_result(const WriteResult& result);

// A failed DOS call's result as a WriteResult; a failure without a code counts as a general failure.
WriteResult write_failure(std::string file, uint16_t error);

// How a commit of `file` that did not succeed ends: stopped by a break, or failed with `error`.
WriteResult commit_failure(const host::ReplacingFile& file, uint16_t error);

}  // namespace encode
