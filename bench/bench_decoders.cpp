// SPDX-License-Identifier: MIT
#include "bench/bench_decoders.h"

#include <fstream>
#include <iterator>

// Takes a GIF path and a decoder name to a ready decoder. Callers first read the screen size and
// colour count from the header, use them to skip decoders that cannot take the file, then pass the
// same facts to the factory, which chooses by name. Failures come back as false, null or empty
// bytes, with the reason in the caller's error string.
std::vector<unsigned char> read_whole_file(const std::string& path, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    error = "cannot open " + path;
    return {};
  }
  std::vector<unsigned char> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  if (bytes.empty()) error = path + " is empty";
  return bytes;
}

bool read_gif_facts(const std::string& path, GifFacts& facts, std::string& error) {
  std::ifstream in(path, std::ios::binary);
  unsigned char head[11] = {};
  if (!in.read(reinterpret_cast<char*>(head), sizeof head) || head[0] != 'G' || head[1] != 'I' || head[2] != 'F') {
    error = path + " is not a GIF file";
    return false;
  }
  // Sizes are stored low byte first: bytes 64 and 1 give 64 + 256 = 320.
  facts.width = head[6] | head[7] << 8;
  facts.height = head[8] | head[9] << 8;
  // The low three bits hold n for a table of 2^(n+1) colours: 3 gives 16, 7 gives 256.
  facts.colours = 2 << (head[10] & 7);
  return true;
}

std::vector<std::string> bench_decoder_names() {
#ifdef QUARZINE_WUFFS_FILE
  return {"ours", "ours-planar", "wuffs", "giflib", "stb"};
#else
  return {"ours", "ours-planar", "giflib", "stb"};
#endif
}

bool decoder_applies(const std::string& name, const GifFacts& facts) {
  // Four planes hold one bit of the colour index each, so 16 colours is the limit.
  if (name == "ours-planar") return facts.colours <= 16 && facts.width <= 640;
  return true;
}

std::unique_ptr<BenchDecoder> make_bench_decoder(const std::string& name, const std::string& path,
                                                 const GifFacts& facts, std::string& error) {
  if (name == "ours") return make_ours_decoder(path, facts, false, error);
  if (name == "ours-planar") return make_ours_decoder(path, facts, true, error);
#ifdef QUARZINE_WUFFS_FILE
  if (name == "wuffs") return make_wuffs_decoder(path, facts, error);
#endif
  if (name == "giflib") return make_giflib_decoder(path, facts, error);
  if (name == "stb") return make_stb_decoder(path, facts, error);
  error = "unknown decoder " + name + " (ours, ours-planar, wuffs when built with it, giflib, stb)";
  return nullptr;
}
