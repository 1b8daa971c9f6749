#pragma once
// A fresh machine, a workspace and the arguments both programs pass (mode 1,
// 320 bytes per row, window (0,0)-(320,200)), for one decode at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoder/gif_decoder.h"
#include "gif_builder.h"
#include "platform/machine.h"

namespace gif_test {

struct DecodeArgs {
  uint16_t display_mode = 1;
  uint16_t screen_offset = 0;
  uint16_t bytes_per_row = 320;
  int16_t screen_right = 320;
  int16_t screen_bottom = 200;
  int16_t clip_left = 0;
  int16_t clip_top = 0;
  int16_t clip_right = 320;
  int16_t clip_bottom = 200;
  int16_t origin_x = 0;
  int16_t origin_y = 0;
  uint16_t palette_kind = 1;
  uint16_t palette_off = 0;
  uint8_t* palette_copy = nullptr;
};

struct DecodeRig {
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  std::unique_ptr<DecoderWorkspace> workspace = std::make_unique<DecoderWorkspace>();
  DecodeArgs args;
  int16_t colour_count = 12345;  // a value no decode writes

  vga::VgaAdapter& vga() { return machine->vga; }

  void add_file(const std::string& name, const Bytes& bytes) { machine->dos.add_memory_file(name, bytes); }

  int16_t decode_file(const char* name) {
    return gif_decode(*machine, workspace.get(), name, args.display_mode, args.screen_offset, args.bytes_per_row,
                      args.screen_right, args.screen_bottom, args.clip_left, args.clip_top, args.clip_right,
                      args.clip_bottom, args.origin_x, args.origin_y, args.palette_kind, args.palette_off,
                      args.palette_copy, &colour_count);
  }
  int16_t decode(const Bytes& bytes) {
    add_file("PIC.GIF", bytes);
    return decode_file("PIC.GIF");
  }
  int16_t decode(const GifFile& gif) { return decode(gif.make()); }

  // Bytes of the 256-colour window, one screen row of `bytes_per_row` from (x, y).
  std::vector<uint8_t> linear_row(int y, int x, int n) const {
    const auto at = static_cast<std::size_t>(y * args.bytes_per_row + x);
    return {machine->vga.linear.begin() + static_cast<std::ptrdiff_t>(at),
            machine->vga.linear.begin() + static_cast<std::ptrdiff_t>(at + static_cast<std::size_t>(n))};
  }
};

}  // namespace gif_test
