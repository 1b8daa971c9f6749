// SPDX-License-Identifier: MIT
#include "encode/write_result.h"

#include "host/printable_name.h"

namespace encode {

// The break is tested ahead of the error text because a result stopped by a break still carries
// no_error.
std::string describe_write_result(const WriteResult& result) {
  if (result.ok()) return "written";
  if (result.broken) return "'" + host::printable_name(result.file) + "' was not written: the break came first";
  return "can't write '" + host::printable_name(result.file) +
         "': " + platform::dos::describe_extended_error(result.error);
}

// Left as no_error, a failure would make ok() true and pass for a written file.
WriteResult write_failure(std::string file, uint16_t error) {
  return {error == platform::dos::no_error ? static_cast<uint16_t>(platform::dos::general_failure) : error,
          std::move(file)};
}

// After a break `error` is dropped: the result keeps no_error, and `broken` alone makes ok()
// false.
WriteResult commit_failure(const host::ReplacingFile& file, uint16_t error) {
  if (!file.broken()) return write_failure(file.target_path(), error);
  WriteResult result;
  result.file = file.target_path();
  result.broken = true;
  return result;
}

}  // namespace encode
