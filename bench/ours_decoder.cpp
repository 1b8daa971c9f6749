// SPDX-License-Identifier: MIT
// Our gif_decode as the benchmarks run it: a machine and a workspace made once,
// the file served from memory by the DOS stand-in, the whole picture written.
#include <memory>

#include "bench/bench_decoders.h"
#include "decoder/gif_decoder.h"
#include "platform/machine.h"

namespace {

constexpr char dos_name[] = "BENCH.GIF";

class OursDecoder final : public BenchDecoder {
 public:
  OursDecoder(std::vector<unsigned char> bytes, const GifFacts& facts, bool planar) : facts_(facts), planar_(planar) {
    machine_->dos.add_memory_file(dos_name, std::vector<uint8_t>(bytes.begin(), bytes.end()));
    output_pixels_ = static_cast<std::size_t>(facts.width) * facts.height;
  }

  bool decode() override {
    // Every pixel is decoded and written: the screen is as large as the picture.
    // Linear rows of more than 64 KiB in all wrap in the window, which costs the
    // same as a larger screen would.
    const int16_t right = static_cast<int16_t>(facts_.width - 1);
    const int16_t bottom = static_cast<int16_t>(facts_.height - 1);
    const uint16_t mode = planar_ ? 0 : 1;
    const uint16_t bytes_per_row = static_cast<uint16_t>(planar_ ? (facts_.width + 7) / 8 : facts_.width);
    const uint16_t palette_kind = planar_ ? 0 : 1;
    int16_t colour_count = 0;
    const int16_t result =
        decoder::gif_decode(*machine_, workspace_.get(), dos_name, mode, 0, bytes_per_row, right, bottom, 0, 0, right,
                            bottom, 0, 0, palette_kind, 0, nullptr, &colour_count);
    if (result != 0) {
      error_ = std::string("gif_decode failed: ") + decoder::gif_describe_error(decoder::gif_last_error());
      return false;
    }
    return true;
  }

  bool matches(const BenchPicture& picture, std::string& why) const override {
    const platform::vga::VgaAdapter& vga = machine_->vga;
    const std::size_t width = picture.width;
    // Replay the writes: later rows overwrite earlier ones where the window wraps.
    if (!planar_) {
      std::vector<uint8_t> expected(platform::vga::window_size, 0);
      for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
        for (std::size_t x = 0; x < width; ++x) expected[(y * width + x) & 0xFFFF] = picture.pixels[y * width + x];
      }
      for (std::size_t a = 0; a < expected.size(); ++a) {
        if (vga.linear[a] != expected[a]) {
          why = "window byte " + std::to_string(a) + " differs";
          return false;
        }
      }
      return true;
    }
    const std::size_t row_bytes = (width + 7) / 8;
    for (std::size_t y = 0; y < static_cast<std::size_t>(picture.height); ++y) {
      for (std::size_t x = 0; x < width; ++x) {
        const uint8_t pixel = picture.pixels[y * width + x];
        for (int p = 0; p < 4; ++p) {
          const int bit = (vga.plane[p][(y * row_bytes + x / 8) & 0xFFFF] >> (7 - x % 8)) & 1;
          if (bit != ((pixel >> p) & 1)) {
            why = "plane " + std::to_string(p) + " differs at pixel (" + std::to_string(x) + ", " + std::to_string(y) +
                  ")";
            return false;
          }
        }
      }
    }
    return true;
  }

 private:
  GifFacts facts_;
  bool planar_;
  std::unique_ptr<platform::Machine> machine_ = std::make_unique<platform::Machine>();
  std::unique_ptr<decoder::DecoderWorkspace> workspace_ = std::make_unique<decoder::DecoderWorkspace>();
};

}  // namespace

std::unique_ptr<BenchDecoder> make_ours_decoder(const std::string& path, const GifFacts& facts, bool planar,
                                                std::string& error) {
  std::vector<unsigned char> bytes = read_whole_file(path, error);
  if (bytes.empty()) return nullptr;
  if (planar && !decoder_applies("ours-planar", facts)) {
    error = "the planar mode takes files of at most 16 colours and 640 columns";
    return nullptr;
  }
  return std::make_unique<OursDecoder>(std::move(bytes), facts, planar);
}
