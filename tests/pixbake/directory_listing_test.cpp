// SPDX-License-Identifier: MIT
#include "pixbake/directory_listing.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "scripted_console.h"
#include "temp_folder.h"

namespace {

// Checks the picture listing at three levels: the text cell of one entry, the packing of cells
// into lines, and the whole listing printed for a folder. The first two work on plain values, so
// exact texts and widths are compared. The last needs real files, made in a temporary folder
// before list_directory is called, and reads the result back from a scripted console. Free space
// depends on the disk, so there only the form of the last line and a number above zero are asked
// for.
TEST(ListingCell, PadsNameAndExtensionAndGrowsInStepsOf18) {
  struct Case {
    const char* name;
    bool directory;
    std::string cell;
  };
  // A cell is the name padded to 8, the extension padded to 4 and 6 columns for <DIR> or blanks,
  // 18 in all. For x.jpeg the extension takes 5, which makes 19, so the cell is filled up to 36.
  const Case cases[] = {
      {"A.GIF", false, "A       .GIF      "},
      {"TITLE.gif", false, "TITLE   .gif      "},
      {"PICS", true, "PICS        <DIR> "},
      {"OLD.GIF", true, "OLD     .GIF<DIR> "},
      {"ABCDEFGH.GIF", false, "ABCDEFGH.GIF      "},
      {"ABCDEFGHI.GIF", false, "ABCDEFGHI.GIF      " + std::string(17, ' ')},  // 19 columns grow to 36
      {"a.b.gif", false, "a.b     .gif      "},                                // the last dot starts the extension
      {"x.jpeg", false, "x       .jpeg      " + std::string(17, ' ')},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(pixbake::listing_cell({c.name, c.directory}), c.cell) << c.name;
  }
}

TEST(ListingLines, HoldWhatFitsIn80Columns) {
  std::vector<platform::dos::DirectoryEntry> entries;
  // Three cells of 18 make 54, and the wide one of 36 would make 90, so it opens a new line. There
  // 36 + 18 + 18 is 72, and F.GIF has to go to a third line.
  for (const char* name : {"A.GIF", "B.GIF", "C.GIF", "LONGER-NAME.GIF", "D.GIF", "E.GIF", "F.GIF"}) {
    entries.push_back({name, false});
  }
  const std::string a = "A       .GIF      ", long_cell = "LONGER-NAME.GIF      " + std::string(15, ' ');
  const std::vector<std::string> lines = pixbake::listing_lines(entries);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 54u);  // the wide cell would pass column 80 here
  EXPECT_TRUE(lines[1].starts_with(long_cell)) << lines[1];
  EXPECT_EQ(lines[1].size(), 72u);  // the wide cell and two more
  EXPECT_EQ(lines[2], "F       .GIF      ");

  std::vector<platform::dos::DirectoryEntry> five(5, {"A.GIF", false});
  EXPECT_EQ(pixbake::listing_lines(five), (std::vector<std::string>{a + a + a + a, a}));
}

TEST(ListDirectory, ShowsThePathTheMatchingEntriesAndTheFreeSpace) {
  test_support::TempFolder folder;
  folder.write("TITLE.GIF", "x");
  folder.write("menu.gif", "x");
  folder.write("notes.txt", "x");
  // This name matches the pattern by its ending, so its absence below shows that names with a
  // leading dot are left out.
  folder.write(".hidden.gif", "x");
  // Folders go through the same pattern as files: OLD.GIF is listed with its <DIR> mark, pics is
  // not.
  std::filesystem::create_directory(folder / "OLD.GIF");
  std::filesystem::create_directory(folder / "pics");

  test_support::ScriptedConsole console;
  const pixbake::ListingResult result = pixbake::list_directory(console, "*.Gif", folder.path());
  ASSERT_TRUE(result.ok) << result.error;

  const std::string output = console.transcript();
  const std::string first_line = output.substr(0, output.find('\n'));
  // The listing shows the resolved path, which differs from folder.path() when the temporary
  // folder is reached through a link.
  EXPECT_EQ(first_line, std::filesystem::canonical(folder.path()).string());
  EXPECT_NE(output.find("TITLE   .GIF      "), std::string::npos);
  EXPECT_NE(output.find("menu    .gif      "), std::string::npos);
  EXPECT_NE(output.find("OLD     .GIF<DIR> "), std::string::npos);
  EXPECT_EQ(output.find("notes"), std::string::npos);
  EXPECT_EQ(output.find("hidden"), std::string::npos);
  EXPECT_EQ(output.find("pics"), std::string::npos);
  // The last line: one blank, the number, one blank, "Bytes free".
  const std::string last_line = output.substr(output.rfind('\n', output.size() - 2) + 1);
  EXPECT_TRUE(last_line.starts_with(" ")) << last_line;
  EXPECT_TRUE(last_line.ends_with(" Bytes free\n")) << last_line;
  // stoull skips the leading blank and stops at the one after the digits, so the whole line can be
  // passed.
  EXPECT_GT(std::stoull(last_line), 0u);
}

TEST(ListDirectory, SaysFileNotFoundWhenNothingMatchesAndStillShowsTheFreeSpace) {
  test_support::TempFolder folder;
  folder.write("notes.txt", "x");
  test_support::ScriptedConsole console;
  ASSERT_TRUE(pixbake::list_directory(console, "*.Gif", folder.path()).ok);
  const std::string output = console.transcript();
  const std::size_t second_line = output.find('\n') + 1;
  EXPECT_TRUE(output.substr(second_line).starts_with("File not found\n ")) << output;
  EXPECT_TRUE(output.ends_with(" Bytes free\n")) << output;
}

// Names are the folder's: one that holds escape sequences or a line end must
// neither reach the terminal raw nor fake a line of the listing.
TEST(ListDirectory, ControlCharactersInNamesAndInTheFolderPathAreShownEscaped) {
  test_support::TempFolder outer;
  const std::filesystem::path folder = outer / "in\x1b[2Jside";
  std::filesystem::create_directory(folder);
  // The names carry a title sequence, a line end and the one-byte control 0x9b. The last literal
  // is split because a hex escape takes in every hex digit after it, and the 2 would join 9b.
  for (const char* name : {"\x1b]0;owned\x07.gif", "a\nFAKE    .GIF.gif",
                           "b\x9b"
                           "2J.gif"}) {
    std::ofstream(folder / name) << "x";
  }
  test_support::ScriptedConsole console;
  ASSERT_TRUE(pixbake::list_directory(console, "*.Gif", folder.string()).ok);
  const std::string output = console.transcript();
  for (char c : output) {
    // Where char is signed, 0x9b would be negative; the cast makes the range check and the printed
    // number right.
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_TRUE(c == '\n' || (byte >= 0x20 && byte < 0x7f)) << "byte " << int(byte) << " in\n" << output;
  }
  EXPECT_TRUE(output.starts_with(std::filesystem::canonical(outer.path()).string() + "/in\\033[2Jside\n")) << output;
  EXPECT_NE(output.find("\\033]0;owned\\007.gif"), std::string::npos) << output;
  EXPECT_NE(output.find("a\\012FAKE    .GIF.gif"), std::string::npos) << output;
  // The byte 0x9b is octal 233. Padding counts the escaped text: b, four characters for the byte
  // and 2J make 7 columns, so one blank follows.
  EXPECT_NE(output.find("b\\2332J .gif      "), std::string::npos) << output;
  EXPECT_EQ(output.find("\nFAKE"), std::string::npos) << "no line of its own\n" << output;
}

TEST(ListDirectory, AFolderThatCannotBeReadIsAFailureNotAnEmptyListing) {
  test_support::TempFolder folder;
  test_support::ScriptedConsole console;
  const pixbake::ListingResult result = pixbake::list_directory(console, "*.Gif", folder / "missing");
  EXPECT_FALSE(result.ok);
  EXPECT_FALSE(result.error.empty());
  // Not even the path line is printed, so the folder must be read before any output.
  EXPECT_EQ(console.transcript(), "");
}

}  // namespace
