// SPDX-License-Identifier: MIT
// giflib as a program would use it: open the file, skip extensions, read the
// first image row by row with DGifGetLine into a picture buffer.
#include <gif_lib.h>

#include "bench/bench_decoders.h"

namespace {

// Decodes the first image of a GIF through giflib into a buffer as large as the screen, allocated
// once and reused. Each decode opens the file anew, walks its records up to the first image and
// closes it again, so file access is part of the cost. The comparison with a picture looks at what
// the last decode left in the buffer, so a decode has to come first.
class GiflibDecoder final : public BenchDecoder {
 public:
  GiflibDecoder(std::string path, const GifFacts& facts)
      : path_(std::move(path)),
        width_(facts.width),
        height_(facts.height),
        pixels_(static_cast<std::size_t>(facts.width) * facts.height) {
    output_pixels_ = pixels_.size();
  }

  bool decode() override {
    int status = 0;
    GifFileType* gif = DGifOpenFileName(path_.c_str(), &status);
    if (!gif) {
      error_ = std::string("giflib: ") + GifErrorString(status);
      return false;
    }
    const bool ok = read_first_image(gif);
    // The error code lives in the handle, so it must be read before closing frees it.
    if (!ok) error_ = std::string("giflib: ") + GifErrorString(gif->Error);
    DGifCloseFile(gif, &status);
    return ok;
  }

  bool matches(const BenchPicture& picture, std::string& why) const override {
    if (pixels_ == picture.pixels) return true;
    why = "giflib's pixels differ from the picture";
    return false;
  }

 private:
  bool read_first_image(GifFileType* gif) {
    GifRecordType record;
    do {
      if (DGifGetRecordType(gif, &record) != GIF_OK) return false;
      if (record == EXTENSION_RECORD_TYPE) {
        int code = 0;
        GifByteType* block = nullptr;
        if (DGifGetExtension(gif, &code, &block) != GIF_OK) return false;
        // Reads the extension to its end, marked by a null block; otherwise the next record would
        // be sought inside its data.
        while (block) {
          if (DGifGetExtensionNext(gif, &block) != GIF_OK) return false;
        }
      } else if (record == TERMINATE_RECORD_TYPE) {
        return false;
      }
    } while (record != IMAGE_DESC_RECORD_TYPE);
    if (DGifGetImageDesc(gif) != GIF_OK) return false;
    const GifImageDesc& image = gif->Image;
    // Rows are written straight into the buffer, so an image reaching past the screen must be
    // refused first.
    if (image.Left + image.Width > width_ || image.Top + image.Height > height_) return false;
    // For 10 rows the passes deliver 0 8, then 4, then 2 6, then 1 3 5 7 9.
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    const int passes = image.Interlace ? 4 : 1;
    for (int pass = 0; pass < passes; ++pass) {
      const int first = image.Interlace ? start[pass] : 0;
      const int stride = image.Interlace ? step[pass] : 1;
      for (int y = first; y < image.Height; y += stride) {
        GifPixelType* row = &pixels_[static_cast<std::size_t>(image.Top + y) * width_ + image.Left];
        if (DGifGetLine(gif, row, image.Width) != GIF_OK) return false;
      }
    }
    return true;
  }

  std::string path_;
  int width_;
  int height_;
  std::vector<GifPixelType> pixels_;
};

}  // namespace

// The file is not touched here, so one that cannot be opened shows up only at the first decode.
std::unique_ptr<BenchDecoder> make_giflib_decoder(const std::string& path, const GifFacts& facts, std::string&) {
  return std::make_unique<GiflibDecoder>(path, facts);
}
