// SPDX-License-Identifier: MIT
#pragma once
// The ten picture files of the game: the palette each is shown in, how its
// planar rows are laid out and how long the file is.
#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

namespace encode {

enum class TargetLayout {
  full_screen,  // 200 planar rows of 320 pixels: one 320 x 200 picture
  strip,        // FIXED.DAT: 16 planar rows of 640 pixels
  moving,       // MOVING.DAT: three 320 x 200 pictures one after another
};

struct Target {
  std::string_view name;  // upper case, as the game names it
  int palette_number;     // 0..4, see palette_texts
  TargetLayout layout;
  std::size_t file_bytes;
};

inline constexpr std::size_t full_screen_file_bytes = 32000;
inline constexpr std::size_t strip_file_bytes = 5120;
inline constexpr std::size_t moving_file_bytes = 3 * full_screen_file_bytes;

// In the order of pixbake's menu.
inline constexpr std::array<Target, 10> targets{{
    {"MENU.DAT", 3, TargetLayout::full_screen, full_screen_file_bytes},
    {"FIXED.DAT", 3, TargetLayout::strip, strip_file_bytes},
    {"MOVING.DAT", 3, TargetLayout::moving, moving_file_bytes},
    {"TITLE.DAT", 0, TargetLayout::full_screen, full_screen_file_bytes},
    {"TITLE1.DAT", 1, TargetLayout::full_screen, full_screen_file_bytes},
    {"TITLE2.DAT", 1, TargetLayout::full_screen, full_screen_file_bytes},
    {"BACK.DAT", 2, TargetLayout::full_screen, full_screen_file_bytes},
    {"GFX.DAT", 3, TargetLayout::full_screen, full_screen_file_bytes},
    {"CONTROLS.DAT", 4, TargetLayout::full_screen, full_screen_file_bytes},
    {"PANEL.DAT", 3, TargetLayout::full_screen, full_screen_file_bytes},
}};

// The target of an exact, upper-case name; nullopt for any other text.
std::optional<Target> find_target(std::string_view upper_name);

// The target a file name (with or without folders) names, compared in upper
// case (letters a to z only); "menu.dat" and "out/MENU.DAT" are MENU.DAT.
std::optional<Target> target_of_file_name(std::string_view file_name);

// The picture size a target is drawn in: 320 x 200 for all of them.
struct PictureSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const PictureSize&, const PictureSize&) = default;
};
inline constexpr PictureSize screen_picture_size{320, 200};
inline constexpr PictureSize strip_picture_size{640, 16};

}  // namespace encode
