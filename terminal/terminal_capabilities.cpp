// SPDX-License-Identifier: MIT
#include "terminal/terminal_capabilities.h"

#include <chafa.h>

#include <cstring>
#include <string_view>

// Matches environment entries against chafa's terminal database and reduces the answer to one
// pixel mode and one colour mode. Detection works on the list it is given, which
// process_environment can fill with copies of this process's entries. The preview decision is
// separate and uses only its arguments.
extern char** environ;

namespace terminal {
namespace {

// The first mode whose sequence the terminal has wins, best first.
struct PixelChoice {
  ChafaTermSeq needs;
  PixelMode mode;
};
constexpr PixelChoice pixel_choices[] = {
    {CHAFA_TERM_SEQ_BEGIN_KITTY_IMMEDIATE_IMAGE_V1, PixelMode::kitty},
    {CHAFA_TERM_SEQ_BEGIN_SIXELS, PixelMode::sixels},
};

struct ColourChoice {
  ChafaTermSeq needs;
  ColourMode mode;
};
constexpr ColourChoice colour_choices[] = {
    {CHAFA_TERM_SEQ_SET_COLOR_FGBG_DIRECT, ColourMode::truecolour},
    {CHAFA_TERM_SEQ_SET_COLOR_FGBG_256, ColourMode::indexed_240},
    {CHAFA_TERM_SEQ_SET_COLOR_FGBG_16, ColourMode::indexed_16},
    {CHAFA_TERM_SEQ_SET_COLOR_FGBG_8, ColourMode::indexed_8},
};

}  // namespace

Capabilities detect_capabilities(const std::vector<std::string>& environment) {
  // Borrows the strings of `environment`, which must stay unchanged until detection is done; the
  // closing null marks the end of the list.
  std::vector<gchar*> envp;
  envp.reserve(environment.size() + 1);
  for (const std::string& entry : environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  envp.push_back(nullptr);

  ChafaTermInfo* info = chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
  Capabilities found;
  // Replaces the struct's indexed_16 default, so a terminal with none of the listed colour
  // sequences gets shades without colours.
  found.colours = ColourMode::foreground_background;
  for (const PixelChoice& choice : pixel_choices) {
    if (chafa_term_info_have_seq(info, choice.needs)) {
      found.pixels = choice.mode;
      break;
    }
  }
  for (const ColourChoice& choice : colour_choices) {
    if (chafa_term_info_have_seq(info, choice.needs)) {
      found.colours = choice.mode;
      break;
    }
  }
  chafa_term_info_unref(info);
  return found;
}

std::vector<std::string> process_environment() {
  std::vector<std::string> entries;
  for (char** entry = environ; entry && *entry; ++entry) entries.emplace_back(*entry);
  return entries;
}

bool preview_wanted(bool stdout_is_terminal, const char* term, const char* no_preview) {
  // Only null means unset here: an empty no_preview value still turns the preview off.
  if (!stdout_is_terminal || no_preview != nullptr) return false;
  if (term == nullptr) return false;
  const std::string_view name(term);
  return !name.empty() && name != "dumb";
}

}  // namespace terminal
