// SPDX-License-Identifier: MIT
#pragma once
// A model of the VGA adapter as the decoder and the screen surface use it:
// the 64 KiB window at segment A000h, four 64 KiB planes with their latches,
// the sequencer map mask, the graphics-controller bit mask (write mode 0 only),
// the 256 DAC colour registers and the 16 EGA palette registers.
//
// In the 256-colour linear mode the window is `linear`: byte n of the window is
// `linear[n]`. The planar modes address `plane[p]` through the map mask.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace platform::vga {

constexpr std::size_t window_size = 65536;

struct DacRegister {
  uint8_t red = 0;    // 0..63
  uint8_t green = 0;  // 0..63
  uint8_t blue = 0;   // 0..63
  friend bool operator==(const DacRegister&, const DacRegister&) = default;
};

// Told when the picture in the window may have changed, so a live view can
// redraw (at its own pace). The decoder calls it once per row it writes, the
// screen surface once per drawing call.
class DisplayObserver {
 public:
  virtual ~DisplayObserver() = default;
  virtual void picture_changed() = 0;
};

// One observable step of the adapter, for tests that check the order of
// register and memory accesses in the planar modes.
struct Event {
  enum class Kind : uint8_t { map_mask, bit_mask, latch_read, write } kind;
  uint16_t value;    // register value, or the byte written
  uint16_t address;  // window address for latch_read and write, else 0
  friend bool operator==(const Event&, const Event&) = default;
};

class VgaAdapter {
 public:
  // 256-colour linear window (mode 13h). The screen surface works on these bytes.
  std::array<uint8_t, window_size> linear{};
  // Planar memory for the 16-colour and unchained modes.
  std::array<std::array<uint8_t, window_size>, 4> plane{};
  std::array<uint8_t, 4> latch{};

  uint8_t map_mask = 0x0F;  // sequencer register 2: planes a write reaches
  uint8_t bit_mask = 0xFF;  // graphics controller register 8: bits a write may change

  std::array<DacRegister, 256> dac{};
  std::array<uint8_t, 16> palette_register{};  // EGA rgbRGB values, 0..63

  // When set, every planar register and memory access is appended here.
  std::vector<Event>* trace = nullptr;
  // When set, told about changes to the picture (see DisplayObserver).
  DisplayObserver* observer = nullptr;

  void picture_changed() {
    if (observer) observer->picture_changed();
  }

  void set_map_mask(uint8_t value) {
    map_mask = value & 0x0F;
    record(Event::Kind::map_mask, map_mask, 0);
  }
  void set_bit_mask(uint8_t value) {
    bit_mask = value;
    record(Event::Kind::bit_mask, value, 0);
  }

  // A read of planar memory loads the four latches; it returns plane 0's byte.
  uint8_t planar_read(uint16_t address) {
    for (int p = 0; p < 4; ++p) latch[p] = plane[p][address];
    record(Event::Kind::latch_read, 0, address);
    return latch[0];
  }

  // Write mode 0 without set/reset: in every plane the map mask selects, the
  // bits the bit mask selects come from `value`, the others from the latch.
  void planar_write(uint16_t address, uint8_t value) {
    for (int p = 0; p < 4; ++p) {
      if (map_mask & (1u << p)) {
        plane[p][address] = static_cast<uint8_t>((value & bit_mask) | (latch[p] & ~bit_mask));
      }
    }
    record(Event::Kind::write, value, address);
  }

  // A string of CPU writes in write mode 0: `count` bytes taken `stride` apart
  // from `source` go to consecutive window addresses from `address` (wrapping
  // at 64 KiB). Same result and trace as one planar_write per byte; without a
  // trace and with a full bit mask it copies plane by plane.
  void planar_write_run(uint16_t address, const uint8_t* source, std::size_t count, std::size_t stride = 1) {
    if (trace || bit_mask != 0xFF) {
      for (std::size_t i = 0; i < count; ++i) planar_write(static_cast<uint16_t>(address + i), source[i * stride]);
      return;
    }
    for (int p = 0; p < 4; ++p) {
      if (!(map_mask & (1u << p))) continue;
      uint8_t* target = plane[p].data();
      uint16_t at = address;
      for (std::size_t i = 0; i < count; ++i) target[at++] = source[i * stride];
    }
  }

  // Video BIOS 10h/1012h: set a block of DAC registers from 6-bit r,g,b triples.
  void set_dac_block(unsigned first, unsigned count, const uint8_t* rgb) {
    for (unsigned i = 0; i < count && first + i < dac.size(); ++i) {
      dac[first + i] = {static_cast<uint8_t>(rgb[3 * i] & 63), static_cast<uint8_t>(rgb[3 * i + 1] & 63),
                        static_cast<uint8_t>(rgb[3 * i + 2] & 63)};
    }
  }
  // Video BIOS 10h/1000h: set one EGA palette register.
  void set_palette_register(unsigned index, uint8_t value) {
    if (index < palette_register.size()) palette_register[index] = value & 63;
  }

 private:
  void record(Event::Kind kind, uint16_t value, uint16_t address) {
    if (trace) trace->push_back({kind, value, address});
  }
};

}  // namespace platform::vga
