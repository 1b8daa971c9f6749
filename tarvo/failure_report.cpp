#include "tarvo/failure_report.h"

#include "decoder/gif_decoder.h"

namespace tarvo {

std::string describe_picture_failure(const PictureFailure& failure) {
  if (failure.every_row_read) {
    return "Warning: '" + failure.path + "' ends early (" + gif_describe_error(failure.error) +
           "); every row of the picture was read.";
  }
  return "Picture " + std::to_string(failure.number) + " '" + failure.path + "' was not loaded (" +
         gif_describe_error(failure.error) + "); its block is " + (failure.partly_drawn ? "partly drawn." : "blank.");
}

}  // namespace tarvo
