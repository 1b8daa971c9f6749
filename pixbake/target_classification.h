#pragma once
// Which palette and which writer a target file gets.
#include <cstdint>
#include <optional>
#include <string_view>

namespace pixbake {

enum class Layout : int16_t {
  full_screen = 0,  // 320 x 200, written by write_screen_dat
  strip = 1,        // FIXED.DAT, written by write_strip_dat
  moving = 2,       // MOVING.DAT: refused, tarvo builds it
};

struct TargetClass {
  int16_t palette_number;  // 0..4
  Layout layout;
};

// The class of an upper-case target name (whole name, exact match);
// nullopt for a name that is not one of the ten targets.
std::optional<TargetClass> classify_target(std::string_view target_name);

}  // namespace pixbake
