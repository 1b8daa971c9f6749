// SPDX-License-Identifier: MIT
#include "fuzz/decode_check.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "decoder/gif_decoder.h"
#include "platform/machine.h"

namespace {

// fresh_machine stores the input under this name and run opens it by the same one.
constexpr char file_name[] = "FUZZ.GIF";
constexpr uint8_t untouched = 0xA5;
// 0x5A5A is 23,130, a value valid_colour_count refuses, so it can't be mistaken for a count the
// decoder stored.
constexpr int16_t count_untouched = 0x5A5A;

// Mainly a marker: check_outcome compares this address and its context pointer with the vector
// after the decode to see that both were put back.
platform::dos::CriticalAction callers_handler(void*, uint16_t) { return platform::dos::CriticalAction::fail; }

struct Outcome {
  int16_t result = 0;
  int16_t last_error = 0;
  int16_t colour_count = count_untouched;
  std::vector<uint8_t> copy;
};

// Makes one decode and gathers what the caller of gif_decode can see. The copy buffer is allocated
// and filled even when no copy is asked for; the decoder then gets nullptr and the pattern must
// survive whole.
Outcome run(platform::Machine& machine, decoder::DecoderWorkspace& workspace, const DecodeArguments& a) {
  Outcome outcome;
  // Exactly 768 bytes on the heap, so a longer copy is an overflow the sanitizer sees.
  outcome.copy.assign(768, untouched);
  outcome.result = decoder::gif_decode(machine, &workspace, file_name, a.display_mode, a.screen_offset, a.bytes_per_row,
                                       a.screen_right, a.screen_bottom, a.clip_left, a.clip_top, a.clip_right,
                                       a.clip_bottom, a.origin_x, a.origin_y, a.palette_kind, a.palette_off,
                                       a.palette_copy ? outcome.copy.data() : nullptr, &outcome.colour_count);
  // Taken straight after the decode: gif_last_error has no argument that ties it to a machine, so
  // a later decode could change the answer.
  outcome.last_error = decoder::gif_last_error();
  return outcome;
}

// A fresh machine in reused storage: rebuilding it in place costs a few
// clears instead of fresh pages for every input.
platform::Machine& fresh_machine(std::optional<platform::Machine>& storage, std::span<const uint8_t> file,
                                 int& handler_context) {
  // emplace destroys the machine held before, so a reference from an earlier call with the same
  // storage no longer stands for that earlier run.
  platform::Machine& machine = storage.emplace();
  machine.vectors.vector[platform::dos::critical_error_interrupt] = {callers_handler, &handler_context};
  machine.dos.add_memory_file(file_name, std::vector<uint8_t>(file.begin(), file.end()));
  return machine;
}

// The sign is set aside, since check_outcome reads a negative count as a file without a colour
// table. n & (n - 1) clears the lowest set bit and is 0 just for powers of two: 16 & 15 = 0, but
// 12 & 11 = 8. Working in int keeps the negation of -32,768 in range.
bool valid_colour_count(int16_t count) {
  const int magnitude = count < 0 ? -count : count;
  return magnitude >= 2 && magnitude <= 256 && (magnitude & (magnitude - 1)) == 0;
}

bool same_screen(const platform::vga::VgaAdapter& a, const platform::vga::VgaAdapter& b) {
  return a.linear == b.linear && a.plane == b.plane && a.dac == b.dac && a.palette_register == b.palette_register &&
         a.map_mask == b.map_mask && a.bit_mask == b.bit_mask;
}

// Returns the text of the first rule broken, or an empty one. Later checks build on earlier ones:
// the size of the copy and the DAC range both rest on a colour count already found valid.
std::string check_outcome(const DecodeArguments& a, const Outcome& o, const platform::Machine& machine,
                          int& handler_context) {
  if (o.result != 0 && o.result != -1) return "result " + std::to_string(o.result) + " is neither 0 nor -1";
  if (o.result == -1 && o.last_error == decoder::GIF_OK) return "failed without a reason";
  if (std::strlen(decoder::gif_describe_error(o.last_error)) == 0)
    return "no description for code " + std::to_string(o.last_error);
  const platform::dos::InterruptVector& vector = machine.vectors.vector[platform::dos::critical_error_interrupt];
  if (vector.entry != callers_handler || vector.context != &handler_context) {
    return "the caller's critical-error handler was not put back";
  }
  // Mode 3 must be reported as GIF_BAD_MODE whatever else is wrong with the arguments or the file,
  // so this reason has to win over the others.
  if (a.display_mode > 2 && !(o.result == -1 && o.last_error == decoder::GIF_BAD_MODE))
    return "display mode 3 accepted";

  // A changed sentinel is the sign that the decoder got as far as storing a count; a decode that
  // failed later may still have written one.
  const bool count_written = o.colour_count != count_untouched;
  if (count_written && !valid_colour_count(o.colour_count)) {
    return "colour count word holds " + std::to_string(o.colour_count);
  }
  // 0 when no count was stored, which makes the DAC loop below demand that all registers are still
  // in their default state.
  const int colours = count_written ? std::abs(o.colour_count) : 0;
  if (a.display_mode == 0 && colours > 16) return "more than 16 colours accepted in mode 0";
  const bool early_refusal = o.last_error == decoder::GIF_NOT_GIF || o.last_error == decoder::GIF_TOO_MANY_COLOURS ||
                             o.last_error == decoder::GIF_BAD_MODE || o.last_error == decoder::GIF_BAD_PALETTE_KIND;
  if (early_refusal && count_written) return "colour count word written for a refused file";
  // The copy holds 3 bytes per colour of a table that is present, nothing else.
  const std::size_t copied = (count_written && o.colour_count > 0 && a.palette_copy) ? 3u * colours : 0u;
  if (std::any_of(o.copy.begin() + static_cast<std::ptrdiff_t>(copied), o.copy.end(),
                  [](uint8_t b) { return b != untouched; })) {
    return "palette copy written past " + std::to_string(copied) + " bytes";
  }
  const platform::vga::VgaAdapter& vga = machine.vga;
  for (std::size_t i = static_cast<std::size_t>(colours); i < vga.dac.size(); ++i) {
    if (!(vga.dac[i] == platform::vga::DacRegister{}))
      return "DAC register " + std::to_string(i) + " set beyond the table";
  }
  if (vga.bit_mask != 0xFF) return "bit mask left at " + std::to_string(vga.bit_mask);
  // Mode 2 may end with another map mask; the other modes, the refused mode 3 included, must end
  // with all four planes enabled.
  if (a.display_mode != 2 && vga.map_mask != 0x0F) return "map mask left at " + std::to_string(vga.map_mask);
  return "";
}

}  // namespace

std::string check_decode(const DecodeArguments& arguments, std::span<const uint8_t> file) {
  // The workspace gets a fresh heap block of exactly its size: the sanitizer
  // sees any write past it, the pattern any write into its unused tail.
  auto workspace = std::make_unique<decoder::DecoderWorkspace>();
  // Overwrites what construction set, so a decode that reads workspace fields before setting them
  // meets the pattern instead of zeros.
  std::memset(static_cast<void*>(workspace.get()), untouched, sizeof(decoder::DecoderWorkspace));

  // Two storages, because the first machine must stay alive until same_screen compares it with the
  // second. Being static, they are shared by all calls, so calls must not overlap.
  static std::optional<platform::Machine> first_storage;
  static std::optional<platform::Machine> second_storage;
  int handler_context = 0;
  platform::Machine& machine = fresh_machine(first_storage, file, handler_context);
  const Outcome first = run(machine, *workspace, arguments);
  std::string problem = check_outcome(arguments, first, machine, handler_context);
  if (!problem.empty()) return problem;
  // Looked at before the second run, while the workspace holds the marks of a single decode.
  if (std::any_of(std::begin(workspace->tail), std::end(workspace->tail), [](uint8_t b) { return b != untouched; })) {
    return "the decoder wrote past the first 31,526 bytes of its workspace";
  }

  // Nothing carries over from one decode to the next: the same file on a fresh
  // machine with the dirty workspace must give the same result and screen.
  platform::Machine& again = fresh_machine(second_storage, file, handler_context);
  // The workspace goes in as the first run left it, without a new fill; only the machine is new.
  const Outcome second = run(again, *workspace, arguments);
  if (second.result != first.result || second.last_error != first.last_error ||
      second.colour_count != first.colour_count || second.copy != first.copy) {
    return "a second decode with the used workspace ended differently (" + std::to_string(first.last_error) + " then " +
           std::to_string(second.last_error) + ")";
  }
  if (!same_screen(machine.vga, again.vga)) return "a second decode with the used workspace drew differently";
  return "";
}
