// SPDX-License-Identifier: MIT
#include "convert/picture_load.h"

#include <vector>

#include "decoder/gif_decode_settings.h"
#include "encode/target_rows.h"
#include "host/zero_fill.h"

namespace convert {
namespace {

decoder::GifDecodeSettings settings_for(ScreenLimits limits) {
  decoder::GifDecodeSettings settings;  // the programs' settings: 320 x 200
  if (limits == ScreenLimits::limits_640x480) {
    settings.bytes_per_row = 640;
    settings.screen_right = settings.clip_right = 640;
    settings.screen_bottom = settings.clip_bottom = 480;
  }
  return settings;
}

// Decodes with `settings`; a failure is looked at against the screen rows `rows`.
GifLoad decode(platform::Machine& machine, decoder::DecoderWorkspace& workspace, const std::string& path,
               const decoder::GifDecodeSettings& settings, std::span<const encode::ScreenRows> rows) {
  int16_t colour_count = 0;  // filled by the decoder; the facts come from the workspace
  GifLoad load;
  // c_str() gives the decoder the zero-terminated name it reads.
  load.failed = decoder::gif_decode(machine, &workspace, path.c_str(), settings, &colour_count) != 0;
  if (load.failed) {
    load.error = decoder::gif_last_error();
    load.every_row_read = encode::rows_drawn(rows, decoder::gif_rows_complete);
  }
  const decoder::DecoderControlBlock& control = workspace.control;
  load.facts.size = {control.screen_width, control.screen_height};
  load.facts.palette_entries = control.no_global_table ? 0 : control.colour_count;
  load.facts.interlaced = control.interlaced != 0;
  load.facts.colours = machine.vga.dac;
  return load;
}

}  // namespace

std::unique_ptr<decoder::DecoderWorkspace> reserve_workspace() {
  if (static_cast<std::size_t>(decoder::gif_workspace_paragraphs()) * 16 > sizeof(decoder::DecoderWorkspace)) {
    return nullptr;
  }
  // Reserved clear, with a cheap fill; every decode clears its part again.
  auto workspace = std::make_unique_for_overwrite<decoder::DecoderWorkspace>();
  host::zero_fill(workspace.get(), sizeof(decoder::DecoderWorkspace));
  return workspace;
}

GifLoad load_gif(platform::Machine& machine, decoder::DecoderWorkspace& workspace, const std::string& path,
                 const encode::Target& target, ScreenLimits limits) {
  return decode(machine, workspace, path, settings_for(limits), encode::target_rows(target.layout));
}

GifLoad load_gif_strip(platform::Machine& machine, screen::ScreenSurface& surface, decoder::DecoderWorkspace& workspace,
                       const std::string& path) {
  decoder::GifDecodeSettings strip_settings;
  strip_settings.bytes_per_row = 640;
  strip_settings.screen_right = strip_settings.clip_right = 639;
  strip_settings.screen_bottom = strip_settings.clip_bottom = 15;
  // The colours of the whole-screen decode, which the mode sets below reset.
  const encode::DacColours colours = machine.vga.dac;
  surface.set_graphics_mode();
  // This decode may stop at the window's last row, before the end a whole-screen decode missed.
  GifLoad load = decode(machine, workspace, path, strip_settings, encode::strip_picture_rows());
  if (!load.usable()) return load;
  std::vector<uint8_t> strip(machine.vga.linear.begin(), machine.vga.linear.begin() + 640 * 16);
  surface.set_graphics_mode();
  draw_strip_bands(surface, [&](int x, int r) { return strip[static_cast<std::size_t>(640 * r + x)]; });
  machine.vga.dac = colours;
  load.facts.colours = colours;
  return load;
}

encode::PictureCheck check_loaded_picture(const screen::ScreenSurface& surface, const PictureFacts& facts,
                                          const encode::Target& target) {
  return encode::check_picture(surface, facts.colours, facts.size, target);
}

}  // namespace convert
