// SPDX-License-Identifier: MIT
#include "platform/directory_search.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "platform/dos_files.h"
#include "temp_folder.h"

namespace {

TEST(MatchesPattern, NameAndExtensionAreMatchedSeparately) {
  struct Case {
    const char* name;
    const char* pattern;
    bool matches;
  };
  // Name and pattern are each split at the last dot and the two parts compared without regard to
  // case. "MENU.DAT" fits "M*.D?T" because M* takes MENU, and in D?T the '?' takes the A.
  // "TITLE12.DAT" fails "TITLE?.DAT" because '?' takes the 1 and the 2 is left over.
  const Case cases[] = {
      {"title.gif", "*.Gif", true},
      {"A.GIF", "*.Gif", true},
      {"menu.GiF", "*.GIF", true},
      {"archive.tar.gif", "*.Gif", true},  // the extension follows the last dot
      {"picture.gif.bak", "*.Gif", false},
      {"gif", "*.Gif", false},  // no dot: no extension
      {"x.gifs", "*.Gif", false},
      {"x.gi", "*.Gif", false},
      {"README", "*", true},
      {"README.TXT", "*", false},  // "*" leaves the extension empty
      {"README.TXT", "*.*", true},
      {"README", "*.*", true},
      {"TITLE1.DAT", "TITLE?.DAT", true},
      {"TITLE.DAT", "TITLE?.DAT", true},  // '?' also matches the end of a part
      {"TITLE12.DAT", "TITLE?.DAT", false},
      {"MENU.DAT", "M*.D?T", true},
      {"MENU.DAT", "M*X.DAT", true},  // '*' ends its part
      {"BACK.DAT", "M*.DAT", false},
      {"back.dat", "BACK.DAT", true},
      {"a very long name.jpeg", "*.JPEG", true},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(platform::dos::matches_pattern(c.name, c.pattern), c.matches) << c.name << " against " << c.pattern;
  }
}

TEST(FindEntries, ListsMatchesSkipsHiddenAndFlagsFolders) {
  test_support::TempFolder dir;
  dir.write("title.gif", "x");
  dir.write("MENU.GIF", "x");
  dir.write(".hidden.gif", "x");
  dir.write("notes.txt", "x");
  // The folder's own name fits the pattern, so it is listed. The picture inside it must not be, as
  // the search stays in one folder.
  dir.write("Shots.Gif/inside.gif", "x");
  std::filesystem::create_directory(dir / ".cache.gif");
  // A link to a folder has to be flagged as a folder, so the flag describes what the link points
  // to.
  std::filesystem::create_directory_symlink(dir / "Shots.Gif", dir / "link.gif");

  // Starts with a value that is not no_error, so the check below proves that success writes the
  // variable too.
  uint16_t error = 99;
  auto entries = platform::dos::find_entries(dir.path(), "*.Gif", &error);
  ASSERT_TRUE(entries.has_value());
  EXPECT_EQ(error, platform::dos::no_error);
  // A directory listing comes in no fixed order. Sorting by byte value puts capitals first:
  // MENU.GIF, Shots.Gif, link.gif, title.gif.
  std::sort(
      entries->begin(), entries->end(),
      [](const platform::dos::DirectoryEntry& a, const platform::dos::DirectoryEntry& b) { return a.name < b.name; });
  std::vector<std::pair<std::string, bool>> got;
  for (const auto& e : *entries) got.emplace_back(e.name, e.is_directory);
  EXPECT_EQ(got, (std::vector<std::pair<std::string, bool>>{
                     {"MENU.GIF", false}, {"Shots.Gif", true}, {"link.gif", true}, {"title.gif", false}}));

  // No match is a success with an empty list. nullopt is kept for a folder that cannot be
  // searched.
  auto none = platform::dos::find_entries(dir.path(), "*.PCX", &error);
  ASSERT_TRUE(none.has_value());
  EXPECT_TRUE(none->empty());
}

TEST(FindEntries, MissingFolderIsPathNotFound) {
  test_support::TempFolder dir;
  dir.write("FILE.DAT", "x");
  // A file standing where the folder should be counts as a missing path, just like a name that
  // does not exist.
  for (const std::string& folder : {dir / "nowhere", dir / "FILE.DAT"}) {
    uint16_t error = 0;
    EXPECT_EQ(platform::dos::find_entries(folder, "*.*", &error), std::nullopt);
    EXPECT_EQ(error, platform::dos::path_not_found) << folder;
  }
}

TEST(FreeBytes, TellsTheSpaceOfAnExistingFolderOnly) {
  test_support::TempFolder dir;
  auto free = platform::dos::free_bytes(dir.path());
  ASSERT_TRUE(free.has_value());
  EXPECT_GT(*free, 0u);
  // The answer is nullopt rather than 0, so that a caller can tell a missing folder from a full
  // disk.
  EXPECT_EQ(platform::dos::free_bytes(dir / "nowhere"), std::nullopt);
}

}  // namespace
