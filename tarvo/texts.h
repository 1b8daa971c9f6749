// SPDX-License-Identifier: MIT
#pragma once
// The fixed texts of tarvo's dialogue and the name of the file it builds.
#include <string_view>

namespace tarvo {

inline constexpr std::string_view title_text = "Tarvo (Quarzine Moving.dat editor)";
// The title line fits an 80-column screen: 34 + 1 + 43 columns.
inline constexpr std::string_view credit_text = "- sprite file builder of the Quarzine tools";
inline constexpr std::string_view save_prompt = "Save-path: ";
inline constexpr std::string_view load_prompt = "Load-Path: ";
inline constexpr std::string_view target_line = ".dat file(? .dat): Moving.dat";
inline constexpr std::string_view target_name = "MOVING.DAT";

// The three picture prompts, in the order the blocks go into the file.
inline constexpr std::string_view picture_prompts[3] = {
    "Gif-file to load: ",
    "Gif-file to load 2: ",
    "Gif-file to load 3: ",
};

}  // namespace tarvo
