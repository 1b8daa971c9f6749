// SPDX-License-Identifier: MIT
#pragma once
// Lines of pixbake's title screen and exit screen.
#include <string_view>

namespace pixbake {

inline constexpr std::string_view title_text = "Quarzine PIXBAKE ";  // the trailing blank parts it from the credit
inline constexpr std::string_view credit_text = "- picture converter of the Quarzine picture tools";
inline constexpr std::string_view contact_line = "Report problems on the project's issue tracker.";

}  // namespace pixbake
