// SPDX-License-Identifier: MIT
#pragma once
// The lines tarvo prints after its closing title line for each picture that
// could not be loaded. The file is built all the same: the picture's block
// holds what the decode drew before it failed, colour 0 elsewhere. A picture
// that failed only after all 200 rows were drawn gets a warning instead.
#include <cstdint>
#include <string>

namespace tarvo {

struct PictureFailure {
  int number = 1;               // 1..3, the prompt it was typed at
  std::string path;             // load prefix and name, as opened
  int16_t error = 0;            // the decoder's code (gif_last_error)
  bool partly_drawn = false;    // the decode left some pixel that is not colour 0
  bool every_row_read = false;  // it failed only after drawing every row of the block
};

// "Picture 2 'b.gif' was not loaded (file not found); its block is blank.", or
// "Warning: 'b.gif' ends early (unexpected end of file); every row of the picture was read."
std::string describe_picture_failure(const PictureFailure& failure);

}  // namespace tarvo
