// SPDX-License-Identifier: MIT
#pragma once
// The pictures the decode benchmarks run on. Most are made at start-up, so
// nothing large is kept in the repository, and written as GIF files with
// giflib's encoder, a widely used writer whose streams look like real files.
// A few come from the shared corpus as they are, when it is there: other
// encoders, real photographs and animations.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BenchPicture {
  std::string file_name;  // 8.3 name, as a DOS program would see it
  std::string label;      // for tables
  int width = 0;
  int height = 0;
  int colours = 0;  // 16 or 256: the size of the global colour table
  bool interlaced = false;
  bool photo = false;            // photograph-like: short strings, where we must stay well ahead
  std::string source;            // a corpus file used as it is; empty: written by write_gif
  std::vector<uint8_t> pixels;   // width * height colour indexes, top row first
  std::vector<uint8_t> palette;  // 3 * colours bytes, r g b, 8 bits each
};

// (a) a 1536 x 2048 photograph-like picture: smooth gradients with noise, so
// LZW strings are as short as in real photographs.
BenchPicture make_photo_picture();
// (b) a 320 x 200 16-colour game screen: flat areas, tiles and detail.
BenchPicture make_game_picture();
// (c) an interlaced 320 x 200 256-colour photograph-like picture.
BenchPicture make_interlaced_picture();
// (d) a 320 x 200 16-colour picture ordered-dithered from smooth gradients.
BenchPicture make_dithered_picture();
// (e) a 320 x 200 16-colour picture as the game draws them: shapes and areas
// of one colour, no dithering, so nearly every pixel lies in a long string.
BenchPicture make_flat_picture();

// The generated pictures, then those of the corpus under `shared_dir` that
// are there (a photograph, two flat test pictures, an animation's first frame).
std::vector<BenchPicture> make_bench_pictures(const std::string& shared_dir = QUARZINE_SHARED_DIR);

// Writes `picture` to `path` (a corpus picture is copied); false (with `error`
// set) when that fails.
[[nodiscard]] bool write_gif(const BenchPicture& picture, const std::string& path, std::string& error);

// The picture with its name among those of make_bench_pictures, or null.
const BenchPicture* find_picture(const std::vector<BenchPicture>& pictures, const std::string& file_name);
