// SPDX-License-Identifier: MIT
#include "convert/moving_dat_builder.h"

#include <utility>

#include "encode/write_moving_strip.h"

namespace convert {

MovingDatBuilder::MovingDatBuilder(platform::dos::DosFiles& dos, std::string output_path)
    : output_path_(std::move(output_path)), file_(dos, output_path_) {}

encode::WriteResult MovingDatBuilder::result_of(const platform::dos::DosResult& result) const {
  if (result.ok()) return {};
  return encode::write_failure(output_path_, result.value);
}

encode::WriteResult MovingDatBuilder::open() { return result_of(file_.open()); }

encode::WriteResult MovingDatBuilder::add_block(screen::ScreenSurface& surface) {
  // Every block goes through the one handle the new file was created with.
  const encode::WriteResult appended = encode::write_moving_strip(surface, file_);
  if (appended.ok()) return {};
  // Named as MOVING.DAT, not as the temporary file.
  return encode::write_failure(output_path_, appended.error);
}

encode::WriteResult MovingDatBuilder::commit() { return result_of(file_.commit()); }

}  // namespace convert
