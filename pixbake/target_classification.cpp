#include "pixbake/target_classification.h"

#include "encode/targets.h"

namespace pixbake {
namespace {

// The layout numbers of the menu's dispatch, by the kind of file.
Layout layout_of(encode::TargetLayout layout) {
  switch (layout) {
    case encode::TargetLayout::full_screen:
      return Layout::full_screen;
    case encode::TargetLayout::strip:
      return Layout::strip;
    case encode::TargetLayout::moving:
      break;
  }
  return Layout::moving;
}

}  // namespace

std::optional<TargetClass> classify_target(std::string_view target_name) {
  const std::optional<encode::Target> target = encode::find_target(target_name);
  if (!target) return std::nullopt;
  return TargetClass{static_cast<int16_t>(target->palette_number), layout_of(target->layout)};
}

}  // namespace pixbake
