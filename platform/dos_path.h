// SPDX-License-Identifier: MIT
#pragma once
// DOS paths as the user types them, turned into host paths: a backslash is a
// separator like a slash, a drive prefix ("C:") names no drive here, and each
// component that does not exist exactly is matched case-blind in its folder.
#include <optional>
#include <string>
#include <string_view>

namespace platform::dos {

// Whether the path starts with a drive prefix such as "C:".
bool has_drive_prefix(std::string_view dos_path);

// The host path for `dos_path`: separators translated, each existing component
// taken as the file system spells it (an exact match first, else the first
// case-blind match in byte order), and the first missing component and all
// after it kept as given, so a new file gets the name the program gives it.
// nullopt when the path names a drive.
std::optional<std::string> resolve_host_path(std::string_view dos_path);

// Whether the folder that would hold `host_path` exists. Tells "file not
// found" from "path not found" when a lookup fails.
bool parent_folder_exists(const std::string& host_path);

}  // namespace platform::dos
