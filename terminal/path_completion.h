// SPDX-License-Identifier: MIT
#pragma once
// Tab completion of typed DOS paths against the host file system. A backslash
// (or a slash) separates folders, names match case-blind as in our DOS layer,
// and what the user typed stays as typed: a completion only adds text.
#include <string>
#include <string_view>
#include <vector>

namespace terminal {

struct PathCompletion {
  std::string insert;                   // text to add after the word; empty when there is none
  std::vector<std::string> candidates;  // every matching name (folders end in a backslash), sorted
};

// Completes `word`, the path typed so far, as the program will open it: put
// right after `joined_to` (the folder prefix the answer is joined to, such as
// the Load-Path; empty: the current folder), without a separator between.
// One match: its rest, and a backslash after a folder. Several: the rest of
// their common start. Folders are found as the DOS layer finds them; a path
// with a drive ("C:") gets nothing, since the DOS layer opens no drives.
PathCompletion complete_path(std::string_view word, std::string_view joined_to = {});

// The start of the path word that ends at the cursor: after an open double
// quote, else after the last blank, tab, comma or double quote.
std::size_t path_word_start(std::string_view before_cursor);

}  // namespace terminal
