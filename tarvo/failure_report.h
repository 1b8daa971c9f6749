#pragma once
// The lines tarvo prints after its closing title line for each picture that
// could not be loaded. The file is built all the same: the picture's block
// holds what the decode drew before it failed, colour 0 elsewhere.
#include <cstdint>
#include <string>

namespace tarvo {

struct PictureFailure {
  int number = 1;          // 1..3, the prompt it was typed at
  std::string path;        // load prefix and name, as opened
  int16_t error = 0;       // the decoder's code (gif_last_error)
  bool partly_drawn = false;  // the decode left some pixel that is not colour 0
};

// "Picture 2 'b.gif' was not loaded (file not found); its block is blank."
std::string describe_picture_failure(const PictureFailure& failure);

}  // namespace tarvo
