#pragma once
// The pictures the decode benchmarks run on. They are made at start-up, so
// nothing large is kept in the repository, and written as GIF files with
// giflib's encoder, a widely used writer whose streams look like real files.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct BenchPicture {
  std::string file_name;  // 8.3 name, as a DOS program would see it
  std::string label;      // for tables
  int width = 0;
  int height = 0;
  int colours = 0;        // 16 or 256: the size of the global colour table
  bool interlaced = false;
  std::vector<uint8_t> pixels;         // width * height colour indexes, top row first
  std::vector<uint8_t> palette;        // 3 * colours bytes, r g b, 8 bits each
};

// (a) a 1536 x 2048 photograph-like picture: smooth gradients with noise, so
// LZW strings are as short as in real photographs.
BenchPicture make_photo_picture();
// (b) a 320 x 200 16-colour game screen: flat areas, tiles and detail.
BenchPicture make_game_picture();
// (c) an interlaced 320 x 200 256-colour photograph-like picture.
BenchPicture make_interlaced_picture();

std::vector<BenchPicture> make_bench_pictures();

// Writes `picture` to `path`; false (with `error` set) when giflib fails.
[[nodiscard]] bool write_gif(const BenchPicture& picture, const std::string& path, std::string& error);

// The picture with its name among those of make_bench_pictures, or null.
const BenchPicture* find_picture(const std::vector<BenchPicture>& pictures, const std::string& file_name);
