// SPDX-License-Identifier: MIT
// The refusals of import, moving and check on crafted pictures: the counts,
// colours and pixels they name, the status, and that nothing is written.
#include <sys/stat.h>
#include <unistd.h>

#include "examples/sample_pictures.h"
#include "qdat_fixture.h"

namespace {

using qdat_test::qdat;

// The result is dereferenced unchecked, so the name must be a known target.
const encode::Target menu = *encode::find_target("MENU.DAT");

// The vector is value-initialised, so every pixel starts as colour number 0. The default size is
// the one MENU.DAT takes.
examples::Picture blank(int width = 320, int height = 200) {
  return {width, height, std::vector<uint8_t>(static_cast<std::size_t>(width * height))};
}

// Pixels lie row by row: (5, 7) in a 320 wide picture is index 320 * 7 + 5 = 2245. The position is
// not checked and must lie inside the picture.
void set(examples::Picture& picture, int x, int y, uint8_t n) {
  picture.pixels[static_cast<std::size_t>(picture.width * y + x)] = n;
}

// The test card with its palette reordered: number n becomes order[n], and
// palette entry order[n] holds what entry n held, so it looks the same.
void write_reordered_card(const test_support::TempFolder& folder, const std::string& name) {
  // This must stay a permutation of 0 to 15, as a repeated number would merge two colours. No
  // number maps to itself, so every colour moves. Since order[3] is 0, the new colour 0 holds the
  // old colour 3, #008251, which later tests look for in messages.
  const std::array<uint8_t, 16> order{7, 3, 12, 0, 15, 9, 1, 14, 2, 11, 5, 8, 13, 4, 10, 6};
  examples::Picture card = examples::test_card();
  // The pixel value indexes order directly, so the card may only use numbers below 16.
  for (uint8_t& p : card.pixels) p = order[p];
  const screen::PaletteTable original = qdat_test::target_table(menu);
  screen::PaletteTable reordered{};
  for (std::size_t n = 0; n < 16; ++n) reordered[order[n]] = original[n];
  // A fatal assertion leaves only this helper; the calling test carries on.
  ASSERT_EQ(examples::write_gif(folder / name, card, reordered), "");
}

// The err text is compared whole, so a change in wording or an extra line fails the test.
struct Refusal {
  std::string what;
  std::vector<std::string> arguments;
  std::string err;
};

TEST(QdatStrictness, EachRefusalNamesTheFileTheCountTheColoursAndAPixel) {
  test_support::TempFolder folder;
  // This old file is the witness: a refused run must leave its text as it is.
  folder.write("out/MENU.DAT", "the old menu");

  // Three pixels break the limit, 16 being the lowest number that does. In row order (5, 7) comes
  // first, although (0, 100) is further left. The number 200 does not fit a 16 colour table, hence
  // the 256 passed when writing.
  examples::Picture high = blank();
  set(high, 5, 7, 17);
  set(high, 6, 7, 200);
  set(high, 0, 100, 16);
  ASSERT_EQ(examples::write_gif(folder / "HIGH.GIF", high, qdat_test::target_table(menu), 256), "");

  // One column too many is enough to be refused.
  ASSERT_EQ(examples::write_gif(folder / "WIDE.GIF", blank(321, 200), qdat_test::target_table(menu)), "");

  // Two pixels share the changed colour, so the message says "and others" and --nearest later
  // counts 2.
  examples::Picture three = blank();
  set(three, 10, 4, 3);
  set(three, 11, 4, 3);
  screen::PaletteTable changed = qdat_test::target_table(menu);
  // An entry holds red in its low byte, then green, then blue, each from 0 to 63. Scaled to 255,
  // 63 becomes FF and 21 becomes 21 * 255 / 63 = 85, which is 55 in hex.
  changed[3] = 63 + 256 * 21 + 65536 * 21;  // #FF5555 in place of #008251
  changed[9] = 1;                           // unused: not named
  ASSERT_EQ(examples::write_gif(folder / "THREE.GIF", three, changed), "");

  // The size case types menu.dat in small letters and still gets MENU.DAT in the message, so
  // targets are matched without regard to case. The case of three pictures adds --index to switch
  // off the colour check; otherwise THREE.GIF would be refused too and WIDE.GIF would not be the
  // only one named. The file that is no picture is the witness itself.
  const std::vector<Refusal> refusals{
      {"numbers above 15",
       {"import", "HIGH.GIF", "MENU.DAT", "-o", "out"},
       "qdat: 'HIGH.GIF': 3 pixels use colour numbers above 15, the first at pixel (5, 7) with number 17 "
       "(--mask keeps their low four bits as the tools do)\n"},
      {"size",
       {"import", "WIDE.GIF", "menu.dat", "-o", "out"},
       "qdat: 'WIDE.GIF' is 321 x 200, MENU.DAT takes 320 x 200 (--crop takes its top left part as the tools do)\n"},
      {"colour",
       {"import", "THREE.GIF", "MENU.DAT", "-o", "out"},
       "qdat: 'THREE.GIF': colour 3 is #FF5555, MENU.DAT's colour 3 is #008251, at pixel (10, 4) and others\n"
       "qdat: 'THREE.GIF': --by-colour matches the colours, --nearest takes the closest ones, --index keeps the "
       "numbers\n"},
      {"colour without a match",
       {"import", "THREE.GIF", "MENU.DAT", "-o", "out", "--by-colour"},
       "qdat: 'THREE.GIF': colour #FF5555 (number 3) is not in MENU.DAT's palette, at pixel (10, 4)\n"},
      {"one bad picture of three",
       {"moving", "THREE.GIF", "THREE.GIF", "WIDE.GIF", "--index", "-o", "out"},
       "qdat: 'WIDE.GIF' is 321 x 200, MOVING.DAT takes 320 x 200 (--crop takes its top left part as the tools do)\n"},
      {"a file that is no picture",
       {"import", "out/MENU.DAT", "MENU.DAT", "-o", "out"},
       "qdat: can't load 'out/MENU.DAT': not a GIF or PNG picture\n"},
      {"a missing picture",
       {"import", "NONE.GIF", "MENU.DAT", "-o", "out"},
       "qdat: can't load 'NONE.GIF': No such file or directory\n"},
  };
  // These runs must come before the relaxed ones below, which overwrite out/MENU.DAT.
  for (const Refusal& r : refusals) {
    SCOPED_TRACE(r.what);
    const test_support::ProgramRun run = qdat(folder, r.arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, r.err);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(folder.read("out/MENU.DAT"), "the old menu");
    // The list also shows that the refused moving command left no MOVING.DAT, although two of its
    // three pictures were acceptable.
    EXPECT_EQ(folder.names("out"), std::vector<std::string>{"MENU.DAT"});
  }

  // Each rule relaxed gives what the tools write.
  const test_support::ProgramRun masked = qdat(folder, {"import", "HIGH.GIF", "MENU.DAT", "-o", "out", "--mask"});
  EXPECT_EQ(masked.status, 0) << masked.err;
  // Cropping drops the last column, x = 320, and leaves the 320 x 200 that the target takes.
  EXPECT_EQ(qdat(folder, {"import", "WIDE.GIF", "MENU.DAT", "-o", "out", "--crop"}).status, 0);
  // The number 3 is kept although it looks different in the picture's own palette.
  EXPECT_EQ(qdat(folder, {"import", "THREE.GIF", "MENU.DAT", "-o", "out", "--index"}).status, 0);
  const test_support::ProgramRun nearest = qdat(folder, {"import", "THREE.GIF", "MENU.DAT", "-o", "out", "--nearest"});
  EXPECT_EQ(nearest.status, 0) << nearest.err;
  // Only pixels whose colour differs are counted, so the changed but unused entry 9 adds nothing
  // to the 2.
  EXPECT_EQ(nearest.out,
            "'THREE.GIF': 2 pixels moved to the nearest colour of MENU.DAT\nTHREE.GIF: wrote out/MENU.DAT\n");
}

TEST(QdatStrictness, ByColourUndoesAReorderedPalette) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  write_reordered_card(folder, "REORDERED.GIF");
  folder.write("first/.keep", "");
  folder.write("second/.keep", "");
  // The card in its proper order gives the reference file for both ways of matching below.
  ASSERT_EQ(qdat(folder, {"import", "CARD.GIF", "MENU.DAT", "-o", "first"}).status, 0);

  // By default the reordered picture is refused, not silently shuffled.
  const test_support::ProgramRun refused = qdat(folder, {"import", "REORDERED.GIF", "MENU.DAT", "-o", "second"});
  EXPECT_EQ(refused.status, 1);
  // The pixel at (60, 20) had number 3 in the card and has number 0 now. Only the start of the
  // message is fixed here, because other reordered colours may be reported after it.
  EXPECT_NE(
      refused.err.find("qdat: 'REORDERED.GIF': colour 0 is #008251, MENU.DAT's colour 0 is #000000, at pixel (60, 20)"),
      std::string::npos)
      << refused.err;
  // The folder's read gives the text "<missing>" for a file that does not exist, so this checks
  // that the refusal wrote nothing.
  EXPECT_EQ(folder.read("second/MENU.DAT"), "<missing>");

  const test_support::ProgramRun by_colour =
      qdat(folder, {"import", "REORDERED.GIF", "MENU.DAT", "-o", "second", "--by-colour"});
  ASSERT_EQ(by_colour.status, 0) << by_colour.err;
  // Matching by colour maps each number back through the palette, for example 0 to 3, and so
  // cancels the permutation.
  EXPECT_TRUE(folder.read("second/MENU.DAT") == folder.read("first/MENU.DAT"));
  // --nearest finds every colour exactly: nothing moves.
  const test_support::ProgramRun nearest =
      qdat(folder, {"import", "REORDERED.GIF", "MENU.DAT", "-o", "second", "--nearest"});
  // The output is cut at the first line break, as a line about the written file follows the count.
  EXPECT_EQ(nearest.out.substr(0, nearest.out.find('\n')),
            "'REORDERED.GIF': 0 pixels moved to the nearest colour of MENU.DAT");
  EXPECT_TRUE(folder.read("second/MENU.DAT") == folder.read("first/MENU.DAT"));
}

TEST(QdatStrictness, ExportRefusesAFileWhoseSizeDoesNotFitItsName) {
  test_support::TempFolder folder;
  folder.write("MENU.DAT", std::string(100, 'x'));
  // 5120 bytes is the right size for FIXED.DAT, 640 x 16 pixels at four bits each. The size alone
  // does not choose a target, so the name is still refused.
  folder.write("renamed.bin", std::string(5120, '\0'));
  const test_support::ProgramRun run = qdat(folder, {"export", "MENU.DAT", "renamed.bin"});
  EXPECT_EQ(run.status, 1);
  // Both files are reported in one run, so the first failure does not stop the second from being
  // looked at.
  EXPECT_EQ(run.err,
            "qdat: 'MENU.DAT' is 100 bytes, MENU.DAT holds 32000\n"
            "qdat: 'renamed.bin' is not named as one of the game's files; give its target with --as\n");
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"MENU.DAT", "renamed.bin"}));
  // With --as the renamed file is FIXED.DAT.
  const test_support::ProgramRun as = qdat(folder, {"export", "renamed.bin", "--as", "fixed.dat"});
  EXPECT_EQ(as.status, 0) << as.err;
  // The picture's extension follows the case of the input's: .bin gives .gif, where MENU.DAT gives
  // capitals.
  EXPECT_EQ(as.out, "renamed.bin: wrote ./renamed.gif\n");
}

TEST(QdatStrictness, UsageErrorsEndWithStatusTwoAndWriteNothing) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  // Each line is wrong in the command itself, which is status 2, where a refused file is status 1.
  // The file x.dat does not exist, yet the unknown target decides the status. MOVING.DAT is a real
  // target that import does not take, and moving wants three pictures.
  const std::vector<std::vector<std::string>> usages{
      {},
      {"frobnicate"},
      {"import", "CARD.GIF"},
      {"import", "CARD.GIF", "CARD.DAT"},
      {"import", "CARD.GIF", "MOVING.DAT"},
      {"import", "CARD.GIF", "MENU.DAT", "--by-colour", "--index"},
      {"moving", "CARD.GIF", "CARD.GIF"},
      {"palette", "MENU.DAT", "--format", "bmp"},
      {"export", "x.dat", "--as", "NOPE.DAT"},
      {"check", "CARD.GIF", "--for", "NOPE"},
  };
  for (const std::vector<std::string>& arguments : usages) {
    // The joined arguments label a failure; for the run without arguments the label is empty.
    std::string line;
    for (const std::string& a : arguments) line += a + " ";
    SCOPED_TRACE(line);
    const test_support::ProgramRun run = qdat(folder, arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err, "");
  }
  // Checked once after all the runs, since a file written by any of them would still be there.
  EXPECT_EQ(folder.names(), std::vector<std::string>{"CARD.GIF"});
  // The first element spells out its type because the type of a braced list in a range-for is
  // deduced from it; the bare braces after it then convert.
  for (const std::vector<std::string>& help :
       {std::vector<std::string>{"--help"}, {"import", "--help"}, {"--version"}}) {
    const test_support::ProgramRun run = qdat(folder, help);
    EXPECT_EQ(run.status, 0);
    EXPECT_NE(run.out, "");
  }
}

TEST(QdatCheck, DatFilesAndPicturesAreDescribedAndFailuresCounted) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  write_reordered_card(folder, "REORDERED.GIF");
  // All zero bytes are a picture of colour 0 alone, so the single bit set next adds exactly one
  // more colour to the "0 1" expected below.
  std::string gfx(32000, '\0');
  gfx[0] = '\x80';  // pixel 0 of row 0 has bit 0: colour 1
  folder.write("GFX.DAT", gfx);
  folder.write("PANEL.DAT", "short");

  // The --for target is applied to the picture only: GFX.DAT is judged by its own name and gets no
  // line about import.
  const test_support::ProgramRun good = qdat(folder, {"check", "GFX.DAT", "CARD.GIF", "--for", "MENU.DAT"});
  EXPECT_EQ(good.status, 0) << good.err;
  EXPECT_EQ(good.out,
            "GFX.DAT: GFX.DAT, 32000 bytes, the right size; palette 3; uses colours 0 1\n"
            "CARD.GIF: GIF, 320 x 200, 16 colours in its palette, not interlaced; uses colour numbers "
            "0 1 2 3 4 5 6 7 8 9 10 11 12 13 14 15\n"
            "CARD.GIF: import takes it for MENU.DAT\n");

  // The two failures go to different outputs. A file of the wrong size is an error on err, while a
  // picture that import would refuse is part of the description on out. Either way the status is
  // 1.
  const test_support::ProgramRun bad = qdat(folder, {"check", "PANEL.DAT", "REORDERED.GIF", "--for", "MENU.DAT"});
  EXPECT_EQ(bad.status, 1);
  EXPECT_EQ(bad.err, "qdat: 'PANEL.DAT' is 5 bytes, PANEL.DAT holds 32000\n");
  EXPECT_NE(bad.out.find("REORDERED.GIF: import refuses it for MENU.DAT:\n  'REORDERED.GIF': colour 0 is #008251"),
            std::string::npos)
      << bad.out;
  // The same picture passes when its colours are to be matched.
  EXPECT_EQ(qdat(folder, {"check", "REORDERED.GIF", "--for", "MENU.DAT", "--by-colour"}).status, 0);
}

// Names reach qdat from a folder by way of a shell pattern: on the terminal
// their control characters are shown escaped, on both outputs.
TEST(QdatCheck, NamesWithControlCharactersAreShownEscaped) {
  test_support::TempFolder folder;
  // The literal is split because a hex escape takes every hex digit that follows: in "\x07CARD"
  // the C and A would be read as part of the number.
  const std::string odd =
      "\x1b]2;owned\x07"
      "CARD.GIF";
  ASSERT_EQ(examples::write_gif(folder / odd, examples::test_card(), qdat_test::target_table(menu)), "");
  folder.write("\x1b[2JPANEL.DAT", "short");
  // One file passes and the other fails, so each of the two outputs has a name to escape.
  const test_support::ProgramRun run = qdat(folder, {"check", odd, "\x1b[2JPANEL.DAT", "--for", "MENU.DAT"});
  EXPECT_EQ(run.status, 1);
  // A control character is shown as a backslash and three octal digits: 0x1b is 033 and 0x07 is
  // 007. The rest of the name stays readable.
  EXPECT_NE(run.out.find("\\033]2;owned\\007CARD.GIF: import takes it for MENU.DAT\n"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find("'\\033[2JPANEL.DAT'"), std::string::npos) << run.err;
  // Finding the escaped form does not rule out a raw copy elsewhere, so both outputs are searched
  // for the escape character itself.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(run.err.find('\x1b'), std::string::npos);
}

// The parser's own messages quote what was typed; they are escaped too.
TEST(QdatCheck, ParserMessagesShowArgumentsEscaped) {
  test_support::TempFolder folder;
  // The first case is one argument too many, the second a bad value for an option. The doubled
  // backslashes stand for single ones in the expected text.
  const struct {
    std::vector<std::string> arguments;
    std::string shown;
  } cases[] = {
      {{"palette", "MENU.DAT", "\x1b]2;owned\x07"}, "not expected: \\033]2;owned\\007"},
      {{"palette", "MENU.DAT", "--format", "\x1b[2Jgpl"}, "\\033[2Jgpl"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const test_support::ProgramRun run = qdat(folder, c.arguments);
    EXPECT_EQ(run.status, 2);
    EXPECT_NE(run.err.find(c.shown), std::string::npos) << run.err;
    EXPECT_EQ(run.err.find('\x1b'), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;
  }
}

TEST(QdatPalette, EachFormatHoldsTheTargetsSixteenColours) {
  test_support::TempFolder folder;
  const test_support::ProgramRun hex = qdat(folder, {"palette", "BACK.DAT"});
  ASSERT_EQ(hex.status, 0);
  // BACK.DAT: black, blue 8 .. 60 in steps of 4, then white (60, 60, 60).
  EXPECT_EQ(hex.out.substr(0, 24), "#000000\n#000020\n#000031\n");
  EXPECT_EQ(hex.out.substr(hex.out.size() - 8), "#F3F3F3\n");
  // Sixteen line breaks mean one line for each colour, the last one ended as well.
  EXPECT_EQ(std::count(hex.out.begin(), hex.out.end(), '\n'), 16);

  const test_support::ProgramRun gpl = qdat(folder, {"palette", "MENU.DAT", "--format", "gpl"});
  EXPECT_EQ(gpl.out.substr(0, 72), "GIMP Palette\nName: Quarzine MENU.DAT\nColumns: 16\n#\n  0   0   0\tcolour 0\n");
  // Colour 12 is (60, 36, 16) in levels up to 63, which scale to 243, 146 and 65. The same colour
  // is checked in the act format below.
  EXPECT_NE(gpl.out.find("243 146  65\tcolour 12\n"), std::string::npos) << gpl.out;

  const test_support::ProgramRun pal = qdat(folder, {"palette", "MENU.DAT", "--format", "pal"});
  // This format ends its lines with \r\n, so the output must reach the test without any
  // translation of line ends.
  EXPECT_EQ(pal.out.substr(0, 31), "JASC-PAL\r\n0100\r\n16\r\n0 0 0\r\n243 ");

  const test_support::ProgramRun act = qdat(folder, {"palette", "MENU.DAT", "--format", "act"});
  // The size is 256 entries of three bytes, 768, plus a tail of four, although only sixteen
  // colours are in use.
  ASSERT_EQ(act.out.size(), 772u);
  // Colour 12 starts at byte 12 * 3 = 36. The cast is needed where char is signed, as 243 would
  // otherwise compare as -13.
  EXPECT_EQ(static_cast<uint8_t>(act.out[36]), 243);  // colour 12, red 60
  EXPECT_EQ(static_cast<uint8_t>(act.out[37]), 146);  // green 36
  EXPECT_EQ(static_cast<uint8_t>(act.out[38]), 65);   // blue 16
  // The tail starts with the number of colours, 16, high byte first. The length 4 must be given
  // because the literal begins with a zero byte, where the string would otherwise end.
  EXPECT_EQ(act.out.substr(768), std::string("\x00\x10\xFF\xFF", 4));
}

}  // namespace

namespace {

// Runs qdat as an unprivileged user when the test runs as root (as CI does),
// so that a read-only folder is read-only for it.
test_support::ProgramRun qdat_unprivileged(const test_support::TempFolder& folder, std::vector<std::string> arguments) {
  // Permission bits do not stop root, so only root needs the detour; any other user runs qdat
  // directly.
  if (::geteuid() != 0) return qdat(folder, std::move(arguments));
  test_support::ProgramOptions options;
  // These options come before the program that setpriv starts, and qdat's own arguments follow it.
  // The groups are cleared as well, since root's extra groups would otherwise stay with the
  // process.
  options.arguments = {"--reuid=65534", "--regid=65534", "--clear-groups", qdat_test::qdat_binary};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.working_directory = folder.path();
  return test_support::run_program("/usr/bin/setpriv", options);
}

// The CRC-32 that PNG uses, bit by bit with the lowest bit first. The text "123456789" gives
// 0xCBF43926.
uint32_t crc32(const std::string& bytes) {
  uint32_t crc = 0xFFFFFFFFu;
  // Reading the bytes as unsigned matters: a negative char would be sign-extended and disturb the
  // upper bits of crc.
  for (unsigned char b : bytes) {
    crc ^= b;
    // 0 - (crc & 1) is all ones when the low bit is set and zero otherwise, so the polynomial is
    // applied only when a 1 is shifted out.
    for (int k = 0; k < 8; ++k) crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
  }
  return ~crc;
}

TEST(QdatFiles, BrokenAndNonIndexedPngsAreRefusedWithTheirReason) {
  test_support::TempFolder folder;
  folder.write("MENU.DAT", std::string(32000, '\0'));
  ASSERT_EQ(qdat(folder, {"export", "MENU.DAT", "--png"}).status, 0);
  const std::string png = folder.read("MENU.PNG");
  // The signature takes 8 bytes and the IHDR chunk 25: length 4, type 4, data 13 and CRC 4. The
  // edits below reach byte 32.
  ASSERT_GT(png.size(), 33u);
  folder.write("cut.png", png.substr(0, png.size() / 2));
  // IHDR made 8-bit RGB (bytes 24 and 25), its CRC (bytes 29..32) made right again.
  std::string rgb = png;
  rgb[24] = 8;
  rgb[25] = 2;
  // A chunk's CRC covers its type and data but not its length: 4 + 13 = 17 bytes from offset 12.
  // With a stale CRC the file could be refused as damaged, and the message about indexed colour
  // would not be reached.
  const uint32_t crc = crc32(rgb.substr(12, 17));
  // PNG stores numbers high byte first, so k = 0 takes the top eight bits with a shift of 24.
  for (int k = 0; k < 4; ++k) rgb[static_cast<std::size_t>(29 + k)] = static_cast<char>(crc >> (24 - 8 * k));
  folder.write("rgb.png", rgb);
  folder.write("out/.keep", "");

  const test_support::ProgramRun cut = qdat(folder, {"import", "cut.png", "MENU.DAT", "-o", "out"});
  EXPECT_EQ(cut.status, 1);
  // rfind from position 0 tests for a prefix. The reason after it is left open, but the file must
  // be named.
  EXPECT_EQ(cut.err.rfind("qdat: can't load 'cut.png': ", 0), 0u) << cut.err;
  const test_support::ProgramRun not_indexed = qdat(folder, {"import", "rgb.png", "MENU.DAT", "-o", "out"});
  EXPECT_EQ(not_indexed.status, 1);
  EXPECT_EQ(not_indexed.err,
            "qdat: can't load 'rgb.png': not an indexed-colour PNG (the game's pictures are colour numbers with a "
            "palette)\n");
  EXPECT_EQ(folder.names("out"), std::vector<std::string>{".keep"});
}

TEST(QdatFiles, AFolderThatCannotBeWrittenKeepsItsFileAndTheReasonIsGiven) {
  // Only root needs setpriv, so other users run the test without it.
  if (::geteuid() == 0 && ::access("/usr/bin/setpriv", X_OK) != 0) GTEST_SKIP() << "setpriv is not installed";
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  folder.write("ro/MENU.DAT", "the old menu");
  // This is the input for export. The modes set next let another user enter the folder and read
  // the inputs. ro becomes read-only last, when its file is already in place.
  folder.write("MENU.DAT", std::string(32000, '\0'));
  ::chmod(folder.path().c_str(), 0755);
  ::chmod((folder / "MENU.DAT").c_str(), 0644);
  ::chmod((folder / "CARD.GIF").c_str(), 0644);
  ::chmod((folder / "ro/MENU.DAT").c_str(), 0644);
  ::chmod((folder / "ro").c_str(), 0555);

  // All three commands that write files are tried: import would replace the file in ro, while
  // moving and export would add new ones.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"import", "CARD.GIF", "MENU.DAT", "-o", "ro"},
        std::vector<std::string>{"moving", "CARD.GIF", "CARD.GIF", "CARD.GIF", "-o", "ro"},
        std::vector<std::string>{"export", "MENU.DAT", "-o", "ro"}}) {
    SCOPED_TRACE(arguments[0]);
    const test_support::ProgramRun run = qdat_unprivileged(folder, arguments);
    // A message from setpriv itself means that qdat was never started, so there is nothing to
    // judge.
    if (run.err.rfind("setpriv:", 0) == 0) GTEST_SKIP() << "the unprivileged user cannot run qdat here: " << run.err;
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("': access denied\n"), std::string::npos) << run.err;
    // The prefix and the reason are checked apart because the file name between them differs from
    // command to command.
    EXPECT_EQ(run.err.rfind("qdat: can't write 'ro/", 0), 0u) << run.err;
    EXPECT_EQ(folder.names("ro"), std::vector<std::string>{"MENU.DAT"});
  }
  // Run by an ordinary user, the old file is still writable by its owner, so opening it in place
  // would succeed. The refusals expected above therefore rely on a write needing the folder. Write
  // permission is given back afterwards so that the folder's contents can be removed.
  EXPECT_EQ(folder.read("ro/MENU.DAT"), "the old menu");
  ::chmod((folder / "ro").c_str(), 0755);
}

}  // namespace
