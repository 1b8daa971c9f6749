// SPDX-License-Identifier: MIT
#pragma once
// What the terminal can show, read from the environment the way chafa's own
// tool reads it (its terminal database), and whether a live view runs at all.
#include <string>
#include <vector>

namespace terminal {

// How the picture is drawn: colour symbols work everywhere; sixel and kitty
// graphics draw real pixels where the terminal has them.
enum class PixelMode { symbols, sixels, kitty };

// Colours of the symbols. Indexed 240 leaves the 16 user-themed colours alone.
enum class ColourMode { truecolour, indexed_240, indexed_16, indexed_8, foreground_background };

struct Capabilities {
  PixelMode pixels = PixelMode::symbols;
  ColourMode colours = ColourMode::indexed_16;
  friend bool operator==(const Capabilities&, const Capabilities&) = default;
};

// `environment` holds "NAME=value" entries (TERM, COLORTERM, TERM_PROGRAM, ...).
Capabilities detect_capabilities(const std::vector<std::string>& environment);

// The entries of this process's environment.
std::vector<std::string> process_environment();

// The live view runs only on a terminal that can move its cursor, and not
// when the user asked for none. `term` and `no_preview` are the values of
// TERM and QUARZINE_NO_PREVIEW (nullptr when unset).
bool preview_wanted(bool stdout_is_terminal, const char* term, const char* no_preview);

}  // namespace terminal
