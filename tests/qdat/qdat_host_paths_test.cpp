// SPDX-License-Identifier: MIT
// qdat's names come from a shell: each opens the host file it spells, with a
// backslash an ordinary character and case significant, and a picture named
// after an input stays in the output folder. pixbake, whose names come from
// its DOS dialogue, keeps DOS paths.
#include <filesystem>
#include <map>

#include "examples/sample_pictures.h"
#include "qdat_fixture.h"

namespace {

using qdat_test::qdat;

const encode::Target menu = *encode::find_target("MENU.DAT");

// Every regular file under the folder, by its path there, with its bytes.
std::map<std::string, std::string> files_under(const test_support::TempFolder& folder) {
  std::map<std::string, std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder.path())) {
    if (!entry.is_regular_file()) continue;
    const std::string name = std::filesystem::relative(entry.path(), folder.path()).string();
    files[name] = folder.read(name);
  }
  return files;
}

struct ExportCase {
  std::string what;
  std::string input;    // the .DAT file, exported --as MENU.DAT into out/
  std::string written;  // the picture's name in out/; empty when refused
  std::string out;
  std::string err;
};

TEST(QdatHostPaths, ExportNamesEachPictureAfterItsInputInsideTheOutputFolder) {
  const std::vector<ExportCase> cases{
      {"backslashes are part of the name", "game/\\..\\victim\\pic.DAT", "\\..\\victim\\pic.gif",
       "game/\\..\\victim\\pic.DAT: wrote out/\\..\\victim\\pic.gif\n", ""},
      {"a name of another case is another file", "Mixed.Dat", "Mixed.gif", "Mixed.Dat: wrote out/Mixed.gif\n", ""},
      {"a colon names no drive", "C:MENU.DAT", "C:MENU.GIF", "C:MENU.DAT: wrote out/C:MENU.GIF\n", ""},
      {"control characters become underscores", "bad\x1b]2;owned\x07name.DAT", "bad_]2;owned_name.gif",
       "bad\\033]2;owned\\007name.DAT: wrote out/bad_]2;owned_name.gif\n", ""},
      {"tabs, DEL and C1 controls too", "tab\there\x7f\xc2\x9b.DAT", "tab_here__.gif",
       "tab\\011here\\177\\302\\233.DAT: wrote out/tab_here__.gif\n", ""},
      {"a stem of '.' is refused", "..DAT", "", "",
       "qdat: can't name pictures after '..DAT': the name before its extension is '.'\n"},
      {"a stem of '..' is refused", "game/...DAT", "", "",
       "qdat: can't name pictures after 'game/...DAT': the name before its extension is '..'\n"},
  };
  for (const ExportCase& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder folder;
    const std::string dat = qdat_test::random_bytes(32000, 7);
    folder.write(c.input, dat);
    // What a DOS reading of the name would reach, outside out/ or in another case.
    folder.write("victim/PIC.GIF", "keep");
    folder.write("out/MIXED.GIF", "keep");
    folder.write("out/MENU.GIF", "keep");
    const std::map<std::string, std::string> before = files_under(folder);

    const test_support::ProgramRun run = qdat(folder, {"export", "--as", "MENU.DAT", c.input, "-o", "out"});
    EXPECT_EQ(run.status, c.written.empty() ? 1 : 0);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
    std::map<std::string, std::string> after = files_under(folder);
    if (!c.written.empty()) {
      ASSERT_EQ(after.count("out/" + c.written), 1u);
      EXPECT_EQ(after["out/" + c.written].substr(0, 4), "GIF8");
      after.erase("out/" + c.written);
    }
    EXPECT_TRUE(after == before) << "only the named picture is new";
  }
}

// A picture under a name the DOS layer would read as another file: `a\b.gif`
// the test card, `a/b.gif` (and `CARD.GIF`) a picture of another size.
struct ReadCase {
  std::vector<std::string> arguments;
  std::string written;  // the file written, as the host names it
  std::string expected;
  std::string out;
};

TEST(QdatHostPaths, EachCommandReadsAndWritesTheFileNamed) {
  test_support::TempFolder folder;
  const screen::PaletteTable table = qdat_test::target_table(menu);
  folder.write("a/.keep", "");
  ASSERT_EQ(examples::write_gif(folder / "a\\b.gif", examples::test_card(), table), "");
  ASSERT_EQ(examples::write_gif(folder / "card.gif", examples::test_card(), table), "");
  ASSERT_EQ(examples::write_gif(folder / "a/b.gif", qdat_test::random_picture(16, 16, 3), table), "");
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", qdat_test::random_picture(16, 16, 4), table), "");
  for (const char* dir : {"ref", "o\\ut", "mixed", "moving"}) folder.write(std::string(dir) + "/.keep", "");
  folder.write("mixed/menu.dat", "keep");
  ASSERT_EQ(qdat(folder, {"import", "card.gif", "MENU.DAT", "-o", "ref"}).status, 0);
  ASSERT_EQ(qdat(folder, {"moving", "card.gif", "card.gif", "card.gif", "-o", "ref"}).status, 0);
  const std::string menu_dat = folder.read("ref/MENU.DAT");
  const std::string moving_dat = folder.read("ref/MOVING.DAT");
  ASSERT_EQ(menu_dat.size(), 32000u);

  const std::vector<ReadCase> cases{
      {{"import", "a\\b.gif", "MENU.DAT", "-o", "o\\ut"},
       "o\\ut/MENU.DAT",
       menu_dat,
       "a\\b.gif: wrote o\\ut/MENU.DAT\n"},
      {{"import", "card.gif", "MENU.DAT", "-o", "mixed"},
       "mixed/MENU.DAT",
       menu_dat,
       "card.gif: wrote mixed/MENU.DAT\n"},
      {{"moving", "a\\b.gif", "card.gif", "a\\b.gif", "-o", "moving"},
       "moving/MOVING.DAT",
       moving_dat,
       "wrote moving/MOVING.DAT\n"},
      {{"check", "a\\b.gif", "--for", "MENU.DAT"},
       "",
       "",
       "a\\b.gif: GIF, 320 x 200, 16 colours in its palette, not interlaced; uses colour numbers 0 1 2 3 4 5 6 7 8 9 "
       "10 11 12 13 14 15\n"
       "a\\b.gif: import takes it for MENU.DAT\n"},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.arguments[0] + " " + c.arguments[1]);
    const test_support::ProgramRun run = qdat(folder, c.arguments);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.out, c.out);
    if (!c.written.empty()) {
      EXPECT_TRUE(folder.read(c.written) == c.expected);
    }
  }
  EXPECT_FALSE(std::filesystem::exists(folder / "o/ut"));
  EXPECT_TRUE(folder.read("mixed/menu.dat") == "keep") << "a name of another case is another file";
}

// pixbake's names are DOS paths: a backslash separates folders and a name
// matches case-blind, so the same picture reached through `PICS\` converts
// as qdat converts it named exactly.
TEST(QdatHostPaths, PixbakeKeepsItsDosPaths) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "card.gif", examples::test_card(), qdat_test::target_table(menu)), "");
  folder.write("pics/Card.gif", folder.read("card.gif"));
  folder.write("pb/.keep", "");
  folder.write("ref/.keep", "");
  ASSERT_EQ(qdat(folder, {"import", "card.gif", "MENU.DAT", "-o", "ref"}).status, 0);
  const test_support::ProgramRun run = qdat_test::pixbake(folder, "PB\\", "PICS\\", "MENU.DAT", "CARD.GIF");
  EXPECT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_TRUE(folder.read("pb/MENU.DAT") == folder.read("ref/MENU.DAT"));
}

}  // namespace
