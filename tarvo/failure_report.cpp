// SPDX-License-Identifier: MIT
#include "tarvo/failure_report.h"

#include "decoder/gif_decoder.h"
#include "encode/target_rows.h"
#include "host/printable_name.h"

namespace tarvo {

// Turns one picture's failure into the sentence for the user: an early-end warning if every row
// was read, else the picture's number, path, reason and whether its block is partly drawn or
// blank.
std::string describe_picture_failure(const PictureFailure& failure) {
  const std::string path = host::printable_name(failure.path);
  if (failure.every_row_read) {
    return encode::ends_early_warning(path, decoder::gif_describe_error(failure.error));
  }
  return "Picture " + std::to_string(failure.number) + " '" + path + "' was not loaded (" +
         decoder::gif_describe_error(failure.error) + "); its block is " +
         (failure.partly_drawn ? "partly drawn." : "blank.");
}

}  // namespace tarvo
