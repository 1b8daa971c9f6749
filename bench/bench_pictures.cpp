// SPDX-License-Identifier: MIT
#include "bench/bench_pictures.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "encode/gif_writer.h"

namespace {

// A small, fixed pseudo-random sequence, so every run measures the same files.
class Xorshift {
 public:
  // The seed must not be zero: shifting and xoring zero gives zero, so next() would return 0 for
  // ever.
  explicit Xorshift(uint32_t seed) : state_(seed) {}
  uint32_t next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return state_;
  }
  // Roughly bell-shaped noise in -spread..spread (sum of two uniforms).
  int noise(int spread) {
    const int range = spread + 1;
    // With a spread of 2 each draw is 0, 1 or 2, so the sum is 0..4 and the result -2..2, with 0
    // the likeliest at three of nine combinations. A spread of 0 gives 0 but still uses up two
    // draws.
    return static_cast<int>(next() % range) + static_cast<int>(next() % range) - spread;
  }

 private:
  uint32_t state_;
};

// Red equals the index, so no two entries are alike. Green runs from 30 to 234 and blue falls from
// 255 to 128.
std::vector<uint8_t> ramp_palette() {
  std::vector<uint8_t> palette(3 * 256);
  for (int i = 0; i < 256; ++i) {
    palette[3 * i] = static_cast<uint8_t>(i);
    palette[3 * i + 1] = static_cast<uint8_t>(std::clamp(static_cast<int>(i * 0.8 + 30), 0, 255));
    palette[3 * i + 2] = static_cast<uint8_t>(255 - i / 2);
  }
  return palette;
}

// Gradients of a few scales plus noise: the index stays within a few steps of
// its neighbours. With a spread of 2 the file takes about 0.75 bytes per pixel,
// as dithered photographs do, and LZW strings average about two pixels.
void fill_photo(BenchPicture& picture, uint32_t seed, int noise_spread) {
  Xorshift random(seed);
  picture.pixels.resize(static_cast<std::size_t>(picture.width) * picture.height);
  // Scales every size to the same 1536 x 2048 pattern, so a smaller picture shows all of it with
  // steeper gradients: at 320 columns one pixel moves 4.8 units.
  const double sx = 1536.0 / picture.width;
  const double sy = 2048.0 / picture.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const double fx = x * sx;
      const double fy = y * sy;
      // The waves add at most 55 + 35 + 18 = 108 either way, so the value stays in 20..236. Noise
      // with a spread of 2 widens that to 18..238, still short of the clamp.
      const double value = 128 + 55 * std::sin(fx / 211.0 + fy / 347.0) + 35 * std::cos(fx / 97.0 - fy / 131.0) +
                           18 * std::sin((fx + fy) / 29.0);
      const int index = static_cast<int>(value) + random.noise(noise_spread);
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = static_cast<uint8_t>(std::clamp(index, 0, 255));
    }
  }
}

// Clips to the picture, so callers may pass rectangles that hang over an edge; an empty size draws
// nothing. The pixels must already be allocated, since nothing is resized here.
void fill_rect(BenchPicture& picture, int left, int top, int width, int height, uint8_t colour) {
  for (int y = std::max(top, 0); y < std::min(top + height, picture.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + width, picture.width); ++x) {
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
    }
  }
}

// Both ends are included, so a radius of 22 spans up to 45 pixels. A zero radius leads to 0 / 0,
// which fails the comparison, and nothing is drawn.
void fill_ellipse(BenchPicture& picture, int cx, int cy, int rx, int ry, uint8_t colour) {
  for (int y = std::max(cy - ry, 0); y <= std::min(cy + ry, picture.height - 1); ++y) {
    for (int x = std::max(cx - rx, 0); x <= std::min(cx + rx, picture.width - 1); ++x) {
      const double dx = static_cast<double>(x - cx) / rx;
      const double dy = static_cast<double>(y - cy) / ry;
      if (dx * dx + dy * dy <= 1.0) picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
    }
  }
}

// A triangle with its apex at (cx, top), widening by one pixel each side per row.
void fill_peak(BenchPicture& picture, int cx, int top, int bottom, uint8_t colour) {
  // The row n below the apex is 2n + 1 wide, and the bottom row itself is left out. A peak at cx
  // 60 from 60 to 130 ends 139 wide starting at column -9, which fill_rect clips.
  for (int y = top; y < bottom; ++y) fill_rect(picture, cx - (y - top), y, 2 * (y - top) + 1, 1, colour);
}

constexpr std::array<uint8_t, 48> ega_palette = {
    0,  0,  0,  0,  0,  170, 0,  170, 0,  0,  170, 170, 170, 0,  0,  170, 0,  170, 170, 85,  0,  170, 170, 170,
    85, 85, 85, 85, 85, 255, 85, 255, 85, 85, 255, 255, 255, 85, 85, 255, 85, 255, 255, 255, 85, 255, 255, 255};

// A corpus GIF as it is: its first image's colour indexes come from the
// corpus' derived files (where two independent decoders agreed), its palette
// from its own global colour table. False when a file is missing.
bool load_corpus_picture(BenchPicture& picture, const std::filesystem::path& gif,
                         const std::filesystem::path& indexes) {
  std::ifstream file(gif, std::ios::binary);
  std::ifstream index_file(indexes, std::ios::binary);
  if (!file || !index_file) return false;
  std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  picture.pixels.assign(std::istreambuf_iterator<char>(index_file), std::istreambuf_iterator<char>());
  // Six signature bytes and the seven of the screen descriptor make 13. The top bit of byte 10
  // says that a global colour table follows; without one there is no palette to take.
  if (bytes.size() < 13 || !(bytes[10] & 0x80)) return false;
  picture.width = bytes[6] | bytes[7] << 8;
  picture.height = bytes[8] | bytes[9] << 8;
  picture.colours = 2 << (bytes[10] & 7);
  // The colour table must be complete before it is copied, and the index file must hold exactly
  // one byte per screen pixel. On false the picture may be partly filled, so the caller has to
  // drop it.
  if (bytes.size() < 13 + 3u * picture.colours ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * picture.height) {
    return false;
  }
  picture.palette.assign(bytes.begin() + 13, bytes.begin() + 13 + 3 * picture.colours);
  // A source that is not empty makes write_gif copy this file instead of encoding the pixels.
  picture.source = gif.string();
  return true;
}

}  // namespace

BenchPicture make_photo_picture() {
  // The values follow the member order of BenchPicture; after the two flags come source, pixels
  // and palette. The empty source sends the picture through the encoder.
  BenchPicture picture{"PHOTO.GIF", "photo 1536x2048 256c", 1536, 2048, 256, false, true, {}, {}, ramp_palette()};
  fill_photo(picture, 0x2545F491u, 2);
  return picture;
}

BenchPicture make_game_picture() {
  BenchPicture picture{"GAME16.GIF", "game 320x200 16c", 320, 200, 16, false, false, {}, {}, {}};
  picture.palette.assign(ega_palette.begin(), ega_palette.end());
  // The drawing below only overwrites pixels, so the full size must exist first.
  picture.pixels.assign(320 * 200, 0);
  Xorshift random(0x9E3779B9u);
  // Sky in bands, a brick wall, a floor of tiles, then sprites and text-like detail.
  for (int band = 0; band < 6; ++band)
    fill_rect(picture, 0, band * 10, 320, 10, static_cast<uint8_t>(band % 2 ? 1 : 9));
  for (int y = 60; y < 140; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Every eighth row is a joint, and upright joints lie 16 apart, shifted by 8 in odd courses:
      // columns 15, 31 and so on in rows 64..71, but 7, 23 and so on in rows 72..79.
      const bool mortar = (y % 8 == 7) || ((x + ((y / 8) % 2) * 8) % 16 == 15);
      picture.pixels[y * 320 + x] = mortar ? 7 : 4;
    }
  }
  for (int y = 140; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture.pixels[y * 320 + x] = ((x / 16 + y / 16) % 2) ? 2 : 10;
  }
  for (int sprite = 0; sprite < 14; ++sprite) {
    // Left is at most 299 and top at most 179, so a 16 x 16 sprite ends by column 314 and row 194,
    // inside the picture.
    const int left = static_cast<int>(random.next() % 300);
    const int top = static_cast<int>(random.next() % 180);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        // About one pixel in four keeps the background. A kept pixel uses one draw and a painted
        // one two, so changing this test or its order changes everything drawn after it.
        if ((random.next() & 3) != 0 && left + x < 320 && top + y < 200) {
          picture.pixels[(top + y) * 320 + left + x] = static_cast<uint8_t>(random.next() % 16);
        }
      }
    }
  }
  for (int glyph = 0; glyph < 40; ++glyph) {
    const uint32_t bits = random.next();
    // Each glyph is 5 columns by 7 rows, 35 cells from one 32-bit draw, so the last three cells
    // repeat bits 0..2. Glyphs start 7 columns apart; the last ends at column 4 + 273 + 4 = 281.
    for (int i = 0; i < 35; ++i) {
      if (bits & (1u << (i % 32))) picture.pixels[(4 + i / 5) * 320 + 4 + glyph * 7 + i % 5] = 15;
    }
  }
  return picture;
}

BenchPicture make_interlaced_picture() {
  // The pixels are kept top row first here too; only the flag handed to the writer makes the file
  // interlaced.
  BenchPicture picture{"INTERLAC.GIF", "interlaced 320x200 256c", 320, 200, 256, true, true, {}, {}, ramp_palette()};
  fill_photo(picture, 0x1B873593u, 2);
  return picture;
}

BenchPicture make_dithered_picture() {
  BenchPicture picture{"DITHER16.GIF", "dithered 320x200 16c", 320, 200, 16, false, false, {}, {}, {}};
  picture.palette.assign(ega_palette.begin(), ega_palette.end());
  // A spread of 0 leaves the gradients smooth, so the matrix alone decides the pattern. The levels
  // of 0..255 written here are replaced in place by colours of 0..15 below.
  fill_photo(picture, 0x85EBCA6Bu, 0);
  // A 4 x 4 Bayer matrix spreads each gradient level over two neighbouring colours.
  static constexpr int bayer[4][4] = {{0, 8, 2, 10}, {12, 4, 14, 6}, {3, 11, 1, 9}, {15, 7, 13, 5}};
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      uint8_t& pixel = picture.pixels[static_cast<std::size_t>(y) * picture.width + x];
      // Level 128 gives 1920 / 255, between 7 and 8. Matrix values 0..7 leave it at 7 and 8..15
      // lift it to 8, so half the cells take each colour. The largest addition, 240, is below 255,
      // so no pixel rises by more than one colour.
      pixel = static_cast<uint8_t>(std::min((pixel * 15 + bayer[y % 4][x % 4] * 16) / 255, 15));
    }
  }
  return picture;
}

BenchPicture make_flat_picture() {
  BenchPicture picture{"FLAT16.GIF", "flat 320x200 16c", 320, 200, 16, false, false, {}, {}, {}};
  picture.palette.assign(ega_palette.begin(), ega_palette.end());
  picture.pixels.assign(320 * 200, 1);
  // A sky of three bands, a sun, hills, a floor, walls and panels, each one colour.
  fill_rect(picture, 0, 0, 320, 40, 1);
  fill_rect(picture, 0, 40, 320, 30, 9);
  fill_rect(picture, 0, 70, 320, 30, 11);
  fill_ellipse(picture, 250, 38, 22, 22, 14);
  // Drawing order matters from here on: the hills overlap and each later one covers the one
  // before.
  fill_peak(picture, 60, 60, 130, 2);
  fill_peak(picture, 150, 45, 130, 10);
  fill_peak(picture, 230, 70, 130, 2);
  fill_rect(picture, 0, 130, 320, 70, 6);
  // Covers the feet of the hills, rows 128 and 129, just above the floor.
  fill_rect(picture, 0, 128, 320, 2, 8);
  // Panels start 52 columns apart, the odd ones 12 rows lower; the lowest ends at row 185, above
  // the strip that begins at 188.
  for (int i = 0; i < 6; ++i)
    fill_rect(picture, 10 + i * 52, 150 + (i % 2) * 12, 36, 24, static_cast<uint8_t>(4 + i % 3));
  fill_rect(picture, 20, 100, 70, 28, 7);
  fill_rect(picture, 28, 108, 16, 20, 0);
  fill_rect(picture, 60, 106, 20, 10, 15);
  fill_ellipse(picture, 180, 112, 30, 14, 12);
  fill_rect(picture, 0, 188, 320, 12, 8);
  fill_rect(picture, 8, 190, 120, 8, 0);
  fill_rect(picture, 200, 190, 112, 8, 13);
  return picture;
}

std::vector<BenchPicture> make_bench_pictures(const std::string& shared_dir) {
  std::vector<BenchPicture> pictures;
  pictures.push_back(make_photo_picture());
  pictures.push_back(make_game_picture());
  pictures.push_back(make_interlaced_picture());
  pictures.push_back(make_dithered_picture());
  pictures.push_back(make_flat_picture());
  // From the corpus: folder, file, name, label, photograph-like.
  struct CorpusPicture {
    const char* suite;
    const char* file;
    const char* name;
    const char* label;
    bool photo;
  };
  static constexpr CorpusPicture corpus_pictures[] = {
      {"wuffs-test-data", "harvesters.gif", "HARVEST.GIF", "photo 1165x859 harvesters", true},
      {"giflib", "pic/solid2.gif", "SOLID2.GIF", "flat 640x400 solid2", false},
      {"giflib", "tests/wedge.gif", "WEDGE.GIF", "flat 640x350 wedge", false},
      {"wuffs-test-data", "gifplayer-muybridge.gif", "MUYBRIDG.GIF", "runs 472x298 muybridge", false},
  };
  const std::filesystem::path corpus = std::filesystem::path(shared_dir) / "corpus";
  for (const CorpusPicture& entry : corpus_pictures) {
    // Sizes, pixels and palette stay empty until load_corpus_picture reads them from the files.
    BenchPicture picture{entry.name, entry.label, 0, 0, 0, false, entry.photo, {}, {}, {}};
    const std::filesystem::path suite = corpus / entry.suite;
    // The index file keeps the GIF's subfolder and full name, as in pic/solid2.gif.idx. An entry
    // that cannot be loaded is skipped without an error, so the length of the result depends on
    // the corpus present.
    if (load_corpus_picture(picture, suite / entry.file,
                            suite / "_derived" / "first-image-indexes" / (std::string(entry.file) + ".idx"))) {
      pictures.push_back(std::move(picture));
    }
  }
  return pictures;
}

// The result points into the caller's vector, so it is valid only while that vector lives and is
// not changed. Names must match exactly, including case.
const BenchPicture* find_picture(const std::vector<BenchPicture>& pictures, const std::string& file_name) {
  for (const BenchPicture& picture : pictures) {
    if (picture.file_name == file_name) return &picture;
  }
  return nullptr;
}

bool write_gif(const BenchPicture& picture, const std::string& path, std::string& error) {
  if (!picture.source.empty()) {
    std::error_code failure;
    // Passing an error code makes a failed copy come back as a value, not an exception. An
    // existing target is replaced, so a folder can be filled again.
    std::filesystem::copy_file(picture.source, path, std::filesystem::copy_options::overwrite_existing, failure);
    if (failure) error = "cannot copy " + picture.source + " to " + path + ": " + failure.message();
    return !failure;
  }
  // The palette must hold 3 * colours bytes, as the loop reads that many without a check.
  std::vector<encode::GifColour> colours(static_cast<std::size_t>(picture.colours));
  for (std::size_t i = 0; i < colours.size(); ++i) {
    colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
  }
  // The palettes are 8-bit, as the header says.
  const std::string failure = encode::write_gif_file(path, {.width = picture.width,
                                                            .height = picture.height,
                                                            .pixels = picture.pixels,
                                                            .colours = colours,
                                                            .interlaced = picture.interlaced,
                                                            .colour_resolution = 8});
  // The writer reports success as an empty string.
  if (!failure.empty()) error = "cannot write " + path + ": " + failure;
  return failure.empty();
}
