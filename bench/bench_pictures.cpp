#include "bench/bench_pictures.h"

#include <gif_lib.h>

#include <algorithm>
#include <cmath>
#include <memory>

namespace {

// A small, fixed pseudo-random sequence, so every run measures the same files.
class Xorshift {
 public:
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
    return static_cast<int>(next() % range) + static_cast<int>(next() % range) - spread;
  }

 private:
  uint32_t state_;
};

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
  const double sx = 1536.0 / picture.width;
  const double sy = 2048.0 / picture.height;
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      const double fx = x * sx;
      const double fy = y * sy;
      const double value = 128 + 55 * std::sin(fx / 211.0 + fy / 347.0) + 35 * std::cos(fx / 97.0 - fy / 131.0) +
                           18 * std::sin((fx + fy) / 29.0);
      const int index = static_cast<int>(value) + random.noise(noise_spread);
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = static_cast<uint8_t>(std::clamp(index, 0, 255));
    }
  }
}

void fill_rect(BenchPicture& picture, int left, int top, int width, int height, uint8_t colour) {
  for (int y = std::max(top, 0); y < std::min(top + height, picture.height); ++y) {
    for (int x = std::max(left, 0); x < std::min(left + width, picture.width); ++x) {
      picture.pixels[static_cast<std::size_t>(y) * picture.width + x] = colour;
    }
  }
}

}  // namespace

BenchPicture make_photo_picture() {
  BenchPicture picture{"PHOTO.GIF", "photo 1536x2048 256c", 1536, 2048, 256, false, {}, ramp_palette()};
  fill_photo(picture, 0x2545F491u, 2);
  return picture;
}

BenchPicture make_game_picture() {
  BenchPicture picture{"GAME16.GIF", "game 320x200 16c", 320, 200, 16, false, {}, {}};
  static constexpr std::array<uint8_t, 48> ega = {
      0,   0,   0,   0,   0,   170, 0,   170, 0,   0,   170, 170, 170, 0,   0,   170, 0,   170, 170, 85,  0,   170, 170, 170,
      85,  85,  85,  85,  85,  255, 85,  255, 85,  85,  255, 255, 255, 85,  85,  255, 85,  255, 255, 255, 85,  255, 255, 255};
  picture.palette.assign(ega.begin(), ega.end());
  picture.pixels.assign(320 * 200, 0);
  Xorshift random(0x9E3779B9u);
  // Sky in bands, a brick wall, a floor of tiles, then sprites and text-like detail.
  for (int band = 0; band < 6; ++band) fill_rect(picture, 0, band * 10, 320, 10, static_cast<uint8_t>(band % 2 ? 1 : 9));
  for (int y = 60; y < 140; ++y) {
    for (int x = 0; x < 320; ++x) {
      const bool mortar = (y % 8 == 7) || ((x + ((y / 8) % 2) * 8) % 16 == 15);
      picture.pixels[y * 320 + x] = mortar ? 7 : 4;
    }
  }
  for (int y = 140; y < 200; ++y) {
    for (int x = 0; x < 320; ++x) picture.pixels[y * 320 + x] = ((x / 16 + y / 16) % 2) ? 2 : 10;
  }
  for (int sprite = 0; sprite < 14; ++sprite) {
    const int left = static_cast<int>(random.next() % 300);
    const int top = static_cast<int>(random.next() % 180);
    for (int y = 0; y < 16; ++y) {
      for (int x = 0; x < 16; ++x) {
        if ((random.next() & 3) != 0 && left + x < 320 && top + y < 200) {
          picture.pixels[(top + y) * 320 + left + x] = static_cast<uint8_t>(random.next() % 16);
        }
      }
    }
  }
  for (int glyph = 0; glyph < 40; ++glyph) {
    const uint32_t bits = random.next();
    for (int i = 0; i < 35; ++i) {
      if (bits & (1u << (i % 32))) picture.pixels[(4 + i / 5) * 320 + 4 + glyph * 7 + i % 5] = 15;
    }
  }
  return picture;
}

BenchPicture make_interlaced_picture() {
  BenchPicture picture{"INTERLAC.GIF", "interlaced 320x200 256c", 320, 200, 256, true, {}, ramp_palette()};
  fill_photo(picture, 0x1B873593u, 2);
  return picture;
}

std::vector<BenchPicture> make_bench_pictures() {
  std::vector<BenchPicture> pictures;
  pictures.push_back(make_photo_picture());
  pictures.push_back(make_game_picture());
  pictures.push_back(make_interlaced_picture());
  return pictures;
}

const BenchPicture* find_picture(const std::vector<BenchPicture>& pictures, const std::string& file_name) {
  for (const BenchPicture& picture : pictures) {
    if (picture.file_name == file_name) return &picture;
  }
  return nullptr;
}

bool write_gif(const BenchPicture& picture, const std::string& path, std::string& error) {
  int status = 0;
  GifFileType* gif = EGifOpenFileName(path.c_str(), false, &status);
  if (!gif) {
    error = std::string("cannot create ") + path + ": " + GifErrorString(status);
    return false;
  }
  std::vector<GifColorType> colours(picture.colours);
  for (int i = 0; i < picture.colours; ++i) {
    colours[i] = {picture.palette[3 * i], picture.palette[3 * i + 1], picture.palette[3 * i + 2]};
  }
  ColorMapObject* map = GifMakeMapObject(picture.colours, colours.data());
  bool ok = map && EGifPutScreenDesc(gif, picture.width, picture.height, 8, 0, map) == GIF_OK &&
            EGifPutImageDesc(gif, 0, 0, picture.width, picture.height, picture.interlaced, nullptr) == GIF_OK;
  // An interlaced image is written in pass order: giflib takes rows as given.
  std::vector<int> rows;
  if (picture.interlaced) {
    static constexpr int start[4] = {0, 4, 2, 1};
    static constexpr int step[4] = {8, 8, 4, 2};
    for (int pass = 0; pass < 4; ++pass) {
      for (int y = start[pass]; y < picture.height; y += step[pass]) rows.push_back(y);
    }
  } else {
    for (int y = 0; y < picture.height; ++y) rows.push_back(y);
  }
  std::vector<GifPixelType> line(picture.width);
  for (int y : rows) {
    if (!ok) break;
    std::copy_n(picture.pixels.begin() + static_cast<std::ptrdiff_t>(y) * picture.width, picture.width, line.begin());
    ok = EGifPutLine(gif, line.data(), picture.width) == GIF_OK;
  }
  if (!ok) error = std::string("giflib could not write ") + path + ": " + GifErrorString(gif->Error);
  GifFreeMapObject(map);
  if (EGifCloseFile(gif, &status) != GIF_OK && ok) {
    error = std::string("giflib could not finish ") + path + ": " + GifErrorString(status);
    ok = false;
  }
  return ok;
}
