// SPDX-License-Identifier: MIT
// Wuffs as a program would use it: the file in memory, the first frame decoded
// into one colour index per pixel (its indexed pixel format), so that it does
// the same work as ours. The decoder struct and work buffer are made once; each
// decode initialises the struct again, as a fresh decoder would be.
#define WUFFS_CONFIG__MODULES
#define WUFFS_CONFIG__MODULE__BASE
#define WUFFS_CONFIG__MODULE__GIF
#define WUFFS_CONFIG__MODULE__LZW
#include QUARZINE_WUFFS_FILE

#include <cstdlib>
#include <cstring>
#include <memory>

#include "bench/bench_decoders.h"

namespace {

// Decodes a GIF held in memory to colour indexes and compares them with a reference picture. The
// factory reads the file and hands its bytes to the decoder object, which sizes its pixel buffer
// from the given facts. A decode overwrites that buffer in place, and the comparison looks at
// whatever the last decode left there, so it means something only after a successful one.
struct FreeWith {
  void operator()(void* memory) const { std::free(memory); }
};

class WuffsDecoder final : public BenchDecoder {
 public:
  WuffsDecoder(std::vector<unsigned char> bytes, const GifFacts& facts)
      : bytes_(std::move(bytes)),
        width_(facts.width),
        height_(facts.height),
        pixels_(static_cast<std::size_t>(facts.width) * facts.height),
        palette_(1024) {
    output_pixels_ = pixels_.size();
    // The struct's size comes from a library call at run time, so the memory is raw malloc
    // storage, which must go back through free and not delete.
    decoder_.reset(static_cast<wuffs_gif__decoder*>(std::malloc(sizeof__wuffs_gif__decoder())));
  }

  bool decode() override {
    if (!decoder_) return fail("out of memory");
    wuffs_base__status status = wuffs_gif__decoder__initialize(decoder_.get(), sizeof__wuffs_gif__decoder(),
                                                               WUFFS_VERSION, WUFFS_INITIALIZE__DEFAULT_OPTIONS);
    if (!wuffs_base__status__is_ok(&status)) return fail(status.repr);
    // The last argument marks the input as closed: no bytes follow these, so a truncated file ends
    // in a status that is not ok.
    wuffs_base__io_buffer source = wuffs_base__ptr_u8__reader(bytes_.data(), bytes_.size(), true);
    wuffs_base__image_config config{};
    status = wuffs_gif__decoder__decode_image_config(decoder_.get(), &config, &source);
    if (!wuffs_base__status__is_ok(&status)) return fail(status.repr);
    // The pixel buffer was sized from the facts, so another size must stop here, before the table
    // below describes that memory.
    if (wuffs_base__pixel_config__width(&config.pixcfg) != static_cast<uint32_t>(width_) ||
        wuffs_base__pixel_config__height(&config.pixcfg) != static_cast<uint32_t>(height_)) {
      return fail("unexpected picture size");
    }
    wuffs_base__pixel_config__set(&config.pixcfg, WUFFS_BASE__PIXEL_FORMAT__INDEXED__BGRA_BINARY,
                                  WUFFS_BASE__PIXEL_SUBSAMPLING__NONE, width_, height_);
    wuffs_base__pixel_buffer buffer{};
    // The stride equals the width, so rows lie without gaps: at width 320, pixel (5, 2) is at
    // index 2 * 320 + 5 = 645.
    status = wuffs_base__pixel_buffer__set_interleaved(
        &buffer, &config.pixcfg, wuffs_base__make_table_u8(pixels_.data(), width_, height_, width_),
        wuffs_base__make_slice_u8(palette_.data(), palette_.size()));
    if (!wuffs_base__status__is_ok(&status)) return fail(status.repr);
    const uint64_t work_length = wuffs_gif__decoder__workbuf_len(decoder_.get()).max_incl;
    // Only ever grows, so later decodes of the same file allocate nothing here.
    if (work_.size() < work_length) work_.resize(work_length);
    status = wuffs_gif__decoder__decode_frame(decoder_.get(), &buffer, &source, WUFFS_BASE__PIXEL_BLEND__SRC,
                                              wuffs_base__make_slice_u8(work_.data(), work_.size()), nullptr);
    if (!wuffs_base__status__is_ok(&status)) return fail(status.repr);
    return true;
  }

  bool matches(const BenchPicture& picture, std::string& why) const override {
    // Vector equality compares lengths too, so a picture of another pixel count does not match.
    if (pixels_ == picture.pixels) return true;
    why = "Wuffs' colour indexes differ from the picture";
    return false;
  }

 private:
  // Always returns false, so a failing step can record its message and leave decode() in one
  // statement.
  bool fail(const char* why) {
    error_ = std::string("wuffs: ") + (why ? why : "failed");
    return false;
  }

  std::vector<unsigned char> bytes_;
  int width_;
  int height_;
  std::vector<uint8_t> pixels_;
  std::vector<uint8_t> palette_;  // 256 BGRA entries, as Wuffs' indexed format wants
  std::vector<uint8_t> work_;
  std::unique_ptr<wuffs_gif__decoder, FreeWith> decoder_;
};

}  // namespace

std::unique_ptr<BenchDecoder> make_wuffs_decoder(const std::string& path, const GifFacts& facts, std::string& error) {
  std::vector<unsigned char> bytes = read_whole_file(path, error);
  if (bytes.empty()) return nullptr;
  return std::make_unique<WuffsDecoder>(std::move(bytes), facts);
}
