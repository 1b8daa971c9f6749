// SPDX-License-Identifier: MIT
#include "terminal/path_completion.h"

#include "platform/dos_path.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace terminal {
namespace {

namespace fs = std::filesystem;

bool is_separator(char c) { return c == '\\' || c == '/'; }

char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_with_case_blind(std::string_view name, std::string_view prefix) {
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(name[i]) != lower(prefix[i])) return false;
  }
  return true;
}

// The host folder a typed folder part ("PICS\OLD\", "\", "") names, found
// the way the DOS layer finds it.
std::optional<fs::path> resolve_folder(std::string_view typed) {
  if (typed.empty()) return fs::path(".");
  const std::optional<std::string> host = platform::dos::resolve_host_path(typed);
  if (!host) return std::nullopt;
  return fs::path(*host);
}

struct Match {
  std::string name;
  bool is_folder = false;
};

}  // namespace

std::size_t path_word_start(std::string_view before_cursor) {
  // Inside an open double quote blanks and commas belong to the name.
  if (std::count(before_cursor.begin(), before_cursor.end(), '"') % 2 == 1) return before_cursor.rfind('"') + 1;
  const std::size_t last = before_cursor.find_last_of(" \t,\"");
  return last == std::string_view::npos ? 0 : last + 1;
}

PathCompletion complete_path(std::string_view typed_word, std::string_view joined_to) {
  PathCompletion result;
  // The answer is put straight after the prefix, so the name being typed may
  // begin in the prefix (a prefix without its closing backslash).
  const std::string joined = std::string(joined_to) + std::string(typed_word);
  const std::string_view word = joined;
  const auto last_separator = std::find_if(word.rbegin(), word.rend(), is_separator);
  const std::size_t name_start = static_cast<std::size_t>(word.rend() - last_separator);
  // Our DOS layer names no drives, so a drive gets no completion either.
  if (platform::dos::has_drive_prefix(word)) return result;
  const std::string_view prefix = word.substr(name_start);
  const std::optional<fs::path> folder = resolve_folder(word.substr(0, name_start));
  if (!folder) return result;

  std::vector<Match> matches;
  std::error_code error;
  for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // Hidden names only when the user starts typing one.
    if (name.front() == '.' && (prefix.empty() || prefix.front() != '.')) continue;
    if (!starts_with_case_blind(name, prefix)) continue;
    std::error_code kind_error;
    matches.push_back({std::move(name), it->is_directory(kind_error)});
  }
  if (matches.empty()) return result;
  std::sort(matches.begin(), matches.end(), [](const Match& a, const Match& b) {
    return std::lexicographical_compare(a.name.begin(), a.name.end(), b.name.begin(), b.name.end(),
                                        [](char x, char y) { return lower(x) < lower(y); });
  });

  for (const Match& match : matches) result.candidates.push_back(match.name + (match.is_folder ? "\\" : ""));
  if (matches.size() == 1) {
    result.insert = matches.front().name.substr(prefix.size());
    if (matches.front().is_folder) result.insert += '\\';
    return result;
  }
  // The common start of all matches, case-blind, spelt as the first one spells it.
  std::size_t common = matches.front().name.size();
  for (const Match& match : matches) {
    std::size_t same = 0;
    while (same < common && same < match.name.size() && lower(match.name[same]) == lower(matches.front().name[same])) {
      ++same;
    }
    common = same;
  }
  if (common > prefix.size()) result.insert = matches.front().name.substr(prefix.size(), common - prefix.size());
  return result;
}

}  // namespace terminal
