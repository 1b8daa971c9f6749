#include "encode/write_result.h"

#include "platform/printable_name.h"

namespace encode {

std::string describe_write_result(const WriteResult& result) {
  if (result.ok()) return "written";
  return "can't write '" + console::printable_name(result.file) + "': " + dos::describe_extended_error(result.error);
}

WriteResult write_failure(std::string file, uint16_t error) {
  return {error == dos::no_error ? static_cast<uint16_t>(dos::general_failure) : error, std::move(file)};
}

}  // namespace encode
