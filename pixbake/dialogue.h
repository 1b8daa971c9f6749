// SPDX-License-Identifier: MIT
#pragma once
// The dialogue from the title screen to the typed picture name: the two
// directory prefixes, the target menu, the listing and the picture prompt.
#include <optional>

#include "pixbake/conversion.h"
#include "pixbake/run_end.h"

namespace pixbake {

struct PixbakeContext;

inline constexpr std::string_view hint_line = "Just type nothing or .\\ for the current directory.";
inline constexpr std::string_view save_prompt = "Save-path: ";
inline constexpr std::string_view load_prompt = "Load-Path: ";
inline constexpr std::string_view default_prefix = ".\\";
inline constexpr std::string_view extension_text = "Gif";
inline constexpr std::string_view listing_pattern_first_part = "*.";
inline constexpr std::string_view picture_prompt_last_part = "-file to load: ";

struct [[nodiscard]] DialogueResult {
  enum class Next {
    convert,      // answers are complete
    exit_screen,  // ESC in the menu: the exit screen with no messages
    stop,         // the run ends at once with `end` (break, end of input, system error)
  };
  Next next = Next::convert;
  DialogueAnswers answers;
  RunEnd end;
};

DialogueResult run_dialogue(PixbakeContext& context);

}  // namespace pixbake
