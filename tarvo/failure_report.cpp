#include "tarvo/failure_report.h"

#include "decoder/gif_decoder.h"
#include "platform/printable_name.h"

namespace tarvo {

std::string describe_picture_failure(const PictureFailure& failure) {
  return "Picture " + std::to_string(failure.number) + " '" + console::printable_name(failure.path) +
         "' was not loaded (" + gif_describe_error(failure.error) + "); its block is " +
         (failure.partly_drawn ? "partly drawn." : "blank.");
}

}  // namespace tarvo
