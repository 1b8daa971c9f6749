#include "pixbake/decode_picture.h"

#include "decoder/gif_decoder.h"

namespace pixbake {
namespace {

constexpr uint16_t linear_256_colours = 1;
constexpr uint16_t vga_colour_registers = 1;
constexpr uint16_t palette_from_picture = 0;

}  // namespace

DecodeGeometry geometry_for(std::string_view upper_target_name) {
  if (upper_target_name == "MOVING.DAT") return {640, 640, 480};
  return {320, 320, 200};
}

std::string picture_path(std::string_view load_path, std::string_view gif_name) {
  std::string path(load_path);
  path += gif_name;
  return path;
}

int16_t decode_picture(Machine& machine, DecoderWorkspace& workspace, const DecodeGeometry& geometry,
                       std::string_view load_path, std::string_view gif_name) {
  // c_str() gives the decoder the zero-terminated name it reads.
  const std::string path = picture_path(load_path, gif_name);
  int16_t colour_count = 0;  // filled by the decoder, not used further
  const int16_t origin_x = 0;
  const int16_t origin_y = 0;
  return gif_decode(machine, &workspace, path.c_str(), linear_256_colours, /*screen_offset=*/0,
                    geometry.bytes_per_row, geometry.screen_right, geometry.screen_bottom,
                    /*clip_left=*/0, /*clip_top=*/0, /*clip_right=*/geometry.screen_right,
                    /*clip_bottom=*/geometry.screen_bottom, origin_x, origin_y, vga_colour_registers,
                    palette_from_picture, /*palette_copy=*/nullptr, &colour_count);
}

}  // namespace pixbake
