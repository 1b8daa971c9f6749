// SPDX-License-Identifier: MIT
// stb_image as a program would use it: the file in memory, decoded to RGBA.
// The four output bytes per pixel are part of its cost.
#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_GIF
#include <stb/stb_image.h>

#include "bench/bench_decoders.h"

namespace {

struct StbFree {
  void operator()(unsigned char* image) const { stbi_image_free(image); }
};

class StbDecoder final : public BenchDecoder {
 public:
  StbDecoder(std::vector<unsigned char> bytes, const GifFacts& facts) : bytes_(std::move(bytes)) {
    output_pixels_ = static_cast<std::size_t>(facts.width) * facts.height;
  }

  bool decode() override {
    int width = 0;
    int height = 0;
    int components = 0;
    // The previous image is freed first, so each decode pays for one allocation and one free.
    image_.reset();
    image_.reset(
        stbi_load_from_memory(bytes_.data(), static_cast<int>(bytes_.size()), &width, &height, &components, 4));
    if (!image_) {
      error_ = std::string("stb_image: ") + stbi_failure_reason();
      return false;
    }
    width_ = width;
    height_ = height;
    return true;
  }

  bool matches(const BenchPicture& picture, std::string& why) const override {
    if (!image_ || width_ != picture.width || height_ != picture.height) {
      why = "stb_image delivered another size";
      return false;
    }
    for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
      const uint8_t* rgb = &picture.palette[3 * picture.pixels[i]];
      const unsigned char* rgba = image_.get() + 4 * i;
      if (rgba[0] != rgb[0] || rgba[1] != rgb[1] || rgba[2] != rgb[2]) {
        why = "stb_image's pixel " + std::to_string(i) + " differs";
        return false;
      }
    }
    return true;
  }

 private:
  std::vector<unsigned char> bytes_;
  std::unique_ptr<unsigned char, StbFree> image_;
  int width_ = 0;
  int height_ = 0;
};

}  // namespace

std::unique_ptr<BenchDecoder> make_stb_decoder(const std::string& path, const GifFacts& facts, std::string& error) {
  std::vector<unsigned char> bytes = read_whole_file(path, error);
  if (bytes.empty()) return nullptr;
  return std::make_unique<StbDecoder>(std::move(bytes), facts);
}
