// SPDX-License-Identifier: MIT
#include "encode/gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

#include "platform/dac_levels.h"

namespace encode {
namespace {

// Checks an indexed picture, encodes it in memory through giflib and can write the result to a
// host file. encode_gif holds the colour map and the giflib handle, while put_image sends the
// screen descriptor, the image descriptor and then the rows, the order giflib requires. Errors
// travel as texts, an empty one meaning success.
struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

// giflib takes any return value other than `length` as a failed write. UserData is the vector
// handed to EGifOpen.
int append_to_vector(GifFileType* gif, const GifByteType* data, int length) {
  auto* out = static_cast<std::vector<uint8_t>*>(gif->UserData);
  out->insert(out->end(), data, data + length);
  return length;
}

std::string reason(const char* step, int error) {
  const char* text = GifErrorString(error);
  return std::string(step) + ": " + (text ? text : "unknown giflib error");
}

// The file order of the rows: top to bottom, or the four interlace passes.
std::vector<int> row_order(int height, bool interlaced) {
  std::vector<int> rows;
  if (!interlaced) {
    for (int y = 0; y < height; ++y) rows.push_back(y);
    return rows;
  }
  // For 10 rows the passes give 0 8, then 4, then 2 6, then 1 3 5 7 9: each row once.
  static constexpr int start[4] = {0, 4, 2, 1};
  static constexpr int step[4] = {8, 8, 4, 2};
  for (int pass = 0; pass < 4; ++pass) {
    for (int y = start[pass]; y < height; y += step[pass]) rows.push_back(y);
  }
  return rows;
}

// The image descriptor and the pixels; an empty text, or the step that failed.
std::string put_image(GifFileType* gif, const GifImage& image, const ColorMapObject& map) {
  const int colour_resolution = image.colour_resolution != 0 ? image.colour_resolution : map.BitsPerPixel;
  if (EGifPutScreenDesc(gif, image.width, image.height, colour_resolution, 0, &map) == GIF_ERROR) {
    return reason("screen descriptor", gif->Error);
  }
  if (EGifPutImageDesc(gif, 0, 0, image.width, image.height, image.interlaced, nullptr) == GIF_ERROR) {
    return reason("image descriptor", gif->Error);
  }
  const std::size_t colours = image.colours.size();
  std::vector<GifPixelType> row(static_cast<std::size_t>(image.width));
  // giflib only records the interlace flag; it stores rows as they arrive, so they must come in
  // file order.
  for (const int y : row_order(image.height, image.interlaced)) {
    const uint8_t* pixels = image.pixels.data() + static_cast<std::size_t>(y) * static_cast<std::size_t>(image.width);
    // Keeps every number inside the table: with 16 colours, 18 becomes 2.
    for (std::size_t x = 0; x < row.size(); ++x) row[x] = static_cast<GifPixelType>(pixels[x] % colours);
    if (EGifPutLine(gif, row.data(), image.width) == GIF_ERROR) return reason("pixels", gif->Error);
  }
  return {};
}

}  // namespace

GifColour gif_colour(const platform::vga::DacRegister& colour) {
  return {platform::vga::dac_level_to_8bit(colour.red), platform::vga::dac_level_to_8bit(colour.green),
          platform::vga::dac_level_to_8bit(colour.blue)};
}

GifBytes encode_gif(const GifImage& image) {
  if (image.width <= 0 || image.height <= 0 ||
      image.pixels.size() != static_cast<std::size_t>(image.width) * static_cast<std::size_t>(image.height)) {
    return {{}, "picture size does not match its pixels"};
  }
  const std::size_t colours = image.colours.size();
  // A power of two shares no bit with the number below it: 16 & 15 is 0, but 12 & 11 is 8.
  if (colours < 2 || colours > 256 || (colours & (colours - 1)) != 0) {
    return {{}, "colour count must be a power of two from 2 to 256"};
  }
  std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(static_cast<int>(colours), nullptr));
  if (!map) return {{}, "no memory for the colour table"};
  for (std::size_t k = 0; k < colours; ++k) {
    map->Colors[k] = {image.colours[k].red, image.colours[k].green, image.colours[k].blue};
  }

  GifBytes file;
  int error = 0;
  // giflib keeps this address and appends through it until the close, so `file` must stay in
  // place.
  GifFileType* gif = EGifOpen(&file.bytes, append_to_vector, &error);
  if (gif == nullptr) return {{}, reason("open", error)};
  std::string failure = put_image(gif, image, *map);
  // Closing writes the trailer and releases the handle, so it runs even after a failure; the
  // earlier reason is kept.
  if (EGifCloseFile(gif, &error) == GIF_ERROR && failure.empty()) failure = reason("close", error);
  if (!failure.empty()) return {{}, failure};
  return file;
}

std::string write_gif_file(const std::string& host_path, const GifImage& image) {
  // Encoding comes before the open, so a picture that is refused leaves an existing file
  // untouched.
  const GifBytes file = encode_gif(image);
  if (!file.error.empty()) return file.error;
  // giflib's own open would make the file 0600.
  const int fd = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return reason("open", E_GIF_ERR_OPEN_FAILED);
  std::size_t written = 0;
  // One write may take only part of the bytes; the loop goes on from where it stopped.
  while (written < file.bytes.size()) {
    const ssize_t n = ::write(fd, file.bytes.data() + written, file.bytes.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += static_cast<std::size_t>(n);
  }
  const bool closed = ::close(fd) == 0;
  if (written < file.bytes.size() || !closed) return reason("write", E_GIF_ERR_WRITE_FAILED);
  return {};
}

}  // namespace encode
