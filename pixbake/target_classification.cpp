#include "pixbake/target_classification.h"

#include <array>

namespace pixbake {
namespace {

struct TargetRow {
  std::string_view name;
  TargetClass target;
};

constexpr std::array<TargetRow, 10> target_rows{{
    {"TITLE.DAT", {0, Layout::full_screen}},
    {"TITLE1.DAT", {1, Layout::full_screen}},
    {"TITLE2.DAT", {1, Layout::full_screen}},
    {"MENU.DAT", {3, Layout::full_screen}},
    {"BACK.DAT", {2, Layout::full_screen}},
    {"CONTROLS.DAT", {4, Layout::full_screen}},
    {"GFX.DAT", {3, Layout::full_screen}},
    {"PANEL.DAT", {3, Layout::full_screen}},
    {"MOVING.DAT", {3, Layout::moving}},
    {"FIXED.DAT", {3, Layout::strip}},
}};

}  // namespace

std::optional<TargetClass> classify_target(std::string_view target_name) {
  for (const TargetRow& row : target_rows) {
    if (row.name == target_name) return row.target;
  }
  return std::nullopt;
}

}  // namespace pixbake
