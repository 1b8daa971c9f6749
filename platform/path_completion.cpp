/*
 * Completes a partly typed DOS-style path from the folders on the host's disk. path_word_start
 * finds where the path begins in the text before the cursor; complete_path takes such a word,
 * splits it into a folder part and a name prefix, walks to the folder one component at a time and
 * lists the entries that fit the prefix. File system errors are taken as error codes, so a folder
 * that cannot be read gives no candidates.
 */
#include "platform/path_completion.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <system_error>

namespace terminal {
namespace {

namespace fs = std::filesystem;

bool is_separator(char c) { return c == '\\' || c == '/'; }

// std::tolower is undefined for negative values other than EOF, so the byte goes through unsigned
// char first.
char lower(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

bool starts_with_case_blind(std::string_view name, std::string_view prefix) {
  if (prefix.size() > name.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i) {
    if (lower(name[i]) != lower(prefix[i])) return false;
  }
  return true;
}

bool equal_case_blind(std::string_view a, std::string_view b) {
  return a.size() == b.size() && starts_with_case_blind(a, b);
}

// The host folder one typed component names inside `folder`: the exact name
// when it exists, else the first entry equal to it case-blind.
std::optional<fs::path> find_component(const fs::path& folder, std::string_view component) {
  if (component.empty() || component == "." || component == "..") return folder / std::string(component);
  std::error_code error;
  const fs::path exact = folder / std::string(component);
  if (fs::is_directory(exact, error)) return exact;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    // With several case-blind matches the winner depends on directory order, which the library
    // leaves unspecified.
    if (equal_case_blind(it->path().filename().string(), component) && it->is_directory(error)) return it->path();
  }
  return std::nullopt;
}

// The host folder a typed folder part ("PICS\OLD\", "C:\", "") names.
std::optional<fs::path> resolve_folder(std::string_view typed, const std::string& base) {
  fs::path folder = base;
  // The drive letter is dropped: "C:\PICS" and "\PICS" name the same folder, and "C:PICS" starts
  // from `base`.
  if (typed.size() >= 2 && std::isalpha(static_cast<unsigned char>(typed[0])) && typed[1] == ':') typed.remove_prefix(2);
  if (!typed.empty() && is_separator(typed.front())) {
    folder = "/";
    typed.remove_prefix(1);
  }
  while (!typed.empty()) {
    const auto end = std::find_if(typed.begin(), typed.end(), is_separator);
    const std::string_view component(typed.data(), static_cast<std::size_t>(end - typed.begin()));
    const std::optional<fs::path> next = find_component(folder, component);
    if (!next) return std::nullopt;
    folder = *next;
    // The last component may have no separator after it, and removing more than is left would be
    // undefined, hence the cap.
    typed.remove_prefix(std::min(typed.size(), component.size() + 1));
  }
  return folder;
}

struct Match {
  std::string name;
  bool is_folder = false;
};

}  // namespace

// An odd number of quotes means the last one is still open: for `LOAD "MY PI` the result is 6, the
// start of `MY PI`.
std::size_t path_word_start(std::string_view before_cursor) {
  // Inside an open double quote blanks and commas belong to the name.
  if (std::count(before_cursor.begin(), before_cursor.end(), '"') % 2 == 1) return before_cursor.rfind('"') + 1;
  const std::size_t last = before_cursor.find_last_of(" \t,\"");
  return last == std::string_view::npos ? 0 : last + 1;
}

PathCompletion complete_path(std::string_view word, const std::string& base) {
  PathCompletion result;
  const auto last_separator = std::find_if(word.rbegin(), word.rend(), is_separator);
  // The distance from the reverse iterator to rend is the index just past the last separator: 5
  // for "PICS\OL", 0 when there is none.
  const std::size_t name_start = static_cast<std::size_t>(word.rend() - last_separator);
  // A drive without a separator ("C:PIC") names the current folder of that drive.
  std::size_t folder_end = name_start;
  if (folder_end == 0 && word.size() >= 2 && std::isalpha(static_cast<unsigned char>(word[0])) && word[1] == ':') {
    folder_end = 2;
  }
  const std::string_view prefix = word.substr(folder_end);
  const std::optional<fs::path> folder = resolve_folder(word.substr(0, folder_end), base);
  if (!folder) return result;

  std::vector<Match> matches;
  std::error_code error;
  for (fs::directory_iterator it(*folder, error), end; !error && it != end; it.increment(error)) {
    std::string name = it->path().filename().string();
    // Hidden names only when the user starts typing one.
    if (name.front() == '.' && (prefix.empty() || prefix.front() != '.')) continue;
    if (!starts_with_case_blind(name, prefix)) continue;
    // The loop condition tests `error`, so this check has its own code: one entry of unknown kind
    // must not end the listing.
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
    // Only the missing tail is inserted, so the typed part keeps its case: "pic" matching "PICS"
    // inserts "S".
    result.insert = matches.front().name.substr(prefix.size());
    if (matches.front().is_folder) result.insert += '\\';
    return result;
  }
  // The common start of all matches, case-blind, spelt as the first one spells it.
  std::size_t common = matches.front().name.size();
  // `common` can only shrink. For "PICNIC.DAT" and "PICTURE.DAT" it goes from 10 to 3, so a typed
  // "pi" gets "C" inserted.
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
