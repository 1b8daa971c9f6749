// SPDX-License-Identifier: MIT
#pragma once
// The decoders the benchmarks compare, behind one small interface: each is set
// up once for one file (outside any measurement) and then decodes it again and
// again. Output is counted in pixels: one colour index per pixel for us, Wuffs
// and giflib, which is also what stb_image delivers, as four RGBA bytes.
#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "bench/bench_pictures.h"

// What the logical screen descriptor of a GIF file says.
struct GifFacts {
  int width = 0;
  int height = 0;
  int colours = 0;  // size of the global colour table
};
// Reads the first bytes of `path`; false when it is no GIF file.
[[nodiscard]] bool read_gif_facts(const std::string& path, GifFacts& facts, std::string& error);

class BenchDecoder {
 public:
  virtual ~BenchDecoder() = default;
  // One whole decode of the file. False, with error() set, when it failed.
  [[nodiscard]] virtual bool decode() = 0;
  // Whether the last decode delivered exactly `picture`; `why` says where not.
  [[nodiscard]] virtual bool matches(const BenchPicture& picture, std::string& why) const = 0;
  // Pixels one decode delivers.
  std::size_t output_pixels() const { return output_pixels_; }
  const std::string& error() const { return error_; }

 protected:
  std::size_t output_pixels_ = 0;
  std::string error_;
};

// "ours" (gif_decode, 256-colour linear mode), "ours-planar" (gif_decode,
// 16-colour planar mode; files of at most 16 colours and 640 columns),
// "wuffs" (first frame, indexed; only when the benchmarks were built with it),
// "giflib" (DGifGetLine row by row) and "stb" (stbi_load_from_memory).
std::vector<std::string> bench_decoder_names();
// Whether `name` can decode a file like `facts` at all.
bool decoder_applies(const std::string& name, const GifFacts& facts);
// Null, with `error` set, for an unknown name or an unreadable file.
std::unique_ptr<BenchDecoder> make_bench_decoder(const std::string& name, const std::string& path,
                                                 const GifFacts& facts, std::string& error);

// The file's bytes; empty with `error` set when it cannot be read.
std::vector<unsigned char> read_whole_file(const std::string& path, std::string& error);

// One decoder per kind, each in its own file.
std::unique_ptr<BenchDecoder> make_ours_decoder(const std::string& path, const GifFacts& facts, bool planar,
                                                std::string& error);
std::unique_ptr<BenchDecoder> make_giflib_decoder(const std::string& path, const GifFacts& facts, std::string& error);
std::unique_ptr<BenchDecoder> make_wuffs_decoder(const std::string& path, const GifFacts& facts, std::string& error);
std::unique_ptr<BenchDecoder> make_stb_decoder(const std::string& path, const GifFacts& facts, std::string& error);
