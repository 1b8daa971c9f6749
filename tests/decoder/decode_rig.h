// SPDX-License-Identifier: MIT
#pragma once
// A fresh machine, a workspace and the arguments both programs pass (mode 1,
// 320 bytes per row, window (0,0)-(320,200)), for one decode at a time.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "decoder/gif_decode_settings.h"
#include "decoder/gif_decoder.h"
#include "gif_builder.h"
#include "platform/machine.h"

namespace gif_test {

using DecodeArgs = decoder::GifDecodeSettings;

struct DecodeRig {
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
  std::unique_ptr<decoder::DecoderWorkspace> workspace = std::make_unique<decoder::DecoderWorkspace>();
  DecodeArgs args;
  int16_t colour_count = 12345;  // a value no decode writes

  platform::vga::VgaAdapter& vga() { return machine->vga; }

  void add_file(const std::string& name, const Bytes& bytes) { machine->dos.add_memory_file(name, bytes); }

  int16_t decode_file(const char* name) {
    return decoder::gif_decode(*machine, workspace.get(), name, args, &colour_count);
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
