#include "examples/gif_writer.h"

#include <fcntl.h>
#include <gif_lib.h>
#include <unistd.h>

#include <memory>

#include "platform/dac_levels.h"

namespace examples {
namespace {

struct GifCloser {
  void operator()(GifFileType* gif) const {
    int ignored = 0;
    EGifCloseFile(gif, &ignored);
  }
};

struct MapFreer {
  void operator()(ColorMapObject* map) const { GifFreeMapObject(map); }
};

std::string reason(const char* step, int error) {
  const char* text = GifErrorString(error);
  return std::string(step) + ": " + (text ? text : "unknown giflib error");
}

}  // namespace

std::string write_gif(const std::string& host_path, const Picture& picture, const screen::PaletteTable& palette,
                      int colours) {
  if (picture.width <= 0 || picture.height <= 0 ||
      picture.pixels.size() != static_cast<std::size_t>(picture.width) * static_cast<std::size_t>(picture.height)) {
    return "picture size does not match its pixels";
  }
  std::unique_ptr<ColorMapObject, MapFreer> map(GifMakeMapObject(colours, nullptr));
  if (!map) return "colour count must be a power of two from 2 to 256";
  for (int k = 0; k < colours; ++k) {
    const screen::PackedColour packed = palette[static_cast<std::size_t>(k)];
    map->Colors[k] = {platform::vga::dac_level_to_8bit(packed & 63), platform::vga::dac_level_to_8bit((packed >> 8) & 63),
                      platform::vga::dac_level_to_8bit((packed >> 16) & 63)};
  }

  // Made as any new file is (0666 less the umask): giflib's own open makes it 0600.
  const int fd = ::open(host_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return reason("open", E_GIF_ERR_OPEN_FAILED);
  int error = 0;
  std::unique_ptr<GifFileType, GifCloser> gif(EGifOpenFileHandle(fd, &error));
  if (!gif) {
    ::close(fd);
    return reason("open", error);
  }
  if (EGifPutScreenDesc(gif.get(), picture.width, picture.height, map->BitsPerPixel, 0, map.get()) == GIF_ERROR) {
    return reason("screen descriptor", gif->Error);
  }
  if (EGifPutImageDesc(gif.get(), 0, 0, picture.width, picture.height, false, nullptr) == GIF_ERROR) {
    return reason("image descriptor", gif->Error);
  }
  std::vector<GifPixelType> row(static_cast<std::size_t>(picture.width));
  for (int y = 0; y < picture.height; ++y) {
    for (int x = 0; x < picture.width; ++x) {
      row[static_cast<std::size_t>(x)] = static_cast<GifPixelType>(picture.at(x, y) % colours);
    }
    if (EGifPutLine(gif.get(), row.data(), picture.width) == GIF_ERROR) return reason("pixels", gif->Error);
  }
  GifFileType* raw = gif.release();
  if (EGifCloseFile(raw, &error) == GIF_ERROR) return reason("close", error);
  return {};
}

}  // namespace examples
