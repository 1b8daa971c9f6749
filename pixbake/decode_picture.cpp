/*
 * Decodes a GIF onto the screen within limits that depend on the target file. The geometry chosen
 * from the target name is copied into the decoder's settings, and the decoder's status is handed
 * back unchanged.
 */
#include "pixbake/decode_picture.h"

#include "decoder/gif_decode_settings.h"

namespace pixbake {

// The match is exact, so "moving.dat" in lower case would get the 320 x 200 limits.
DecodeGeometry geometry_for(std::string_view upper_target_name) {
  if (upper_target_name == "MOVING.DAT") return {640, 640, 480};
  return {320, 320, 200};
}

std::string picture_path(std::string_view load_path, std::string_view gif_name) {
  std::string path(load_path);
  path += gif_name;
  return path;
}

int16_t decode_picture(platform::Machine& machine, decoder::DecoderWorkspace& workspace, const DecodeGeometry& geometry,
                       std::string_view load_path, std::string_view gif_name) {
  // c_str() gives the decoder the zero-terminated name it reads.
  const std::string path = picture_path(load_path, gif_name);
  int16_t colour_count = 0;  // filled by the decoder, not used further
  decoder::GifDecodeSettings settings;
  settings.bytes_per_row = geometry.bytes_per_row;
  // Clip edge and screen edge share one value.
  settings.screen_right = settings.clip_right = geometry.screen_right;
  settings.screen_bottom = settings.clip_bottom = geometry.screen_bottom;
  return decoder::gif_decode(machine, &workspace, path.c_str(), settings, &colour_count);
}

}  // namespace pixbake
