// SPDX-License-Identifier: MIT
// Whole conversions by the built pixbake: a dialogue piped in, the written
// file compared byte for byte with the planar layout of the picture's pixels.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>

#include "encode/palette_texts.h"
#include "examples/gif_writer.h"
#include "examples/sample_pictures.h"
#include "gif_builder.h"
#include "planar_reference.h"
#include "run_program.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace {

using planar_reference::Bytes;
using planar_reference::Pixels;

// Path of the program under test, built from a folder name that the build must define as a macro.
const std::string pixbake_binary = std::string(QUARZINE_BIN_DIR) + "/pixbake";
constexpr std::string_view title_line = "Quarzine PIXBAKE - picture converter of the Quarzine picture tools\n";
constexpr std::string_view contact_line = "Report problems on the project's issue tracker.\n";
constexpr std::string_view closing_lines =
    "Quarzine PIXBAKE - picture converter of the Quarzine picture tools\n"
    "Report problems on the project's issue tracker.\n";

// The output without the lines that warn of the picture's colours: for tests
// of other things on pictures that use all 256 numbers in grey.
std::string without_colour_warnings(const std::string& out) {
  // Works line by line, and a kept line keeps its newline, so the result can be compared exactly
  // with expected output.
  std::string kept;
  std::size_t start = 0;
  while (start < out.size()) {
    // When no newline is left, find gives npos and min falls back to the last character, so a
    // final line without a newline is still taken whole. The loop condition rules out empty text,
    // for which size() - 1 would wrap round.
    const std::size_t end = std::min(out.find('\n', start), out.size() - 1) + 1;
    const std::string line = out.substr(start, end - start);
    // Just the two colour warnings are dropped. A warning about the picture's size or its early
    // end stays in the text, and the tests of early ends rely on that.
    const bool colour_warning =
        line.rfind("Warning: colour ", 0) == 0 ||
        (line.rfind("Warning: ", 0) == 0 && line.find(" use colour numbers above 15") != std::string::npos);
    if (!colour_warning) kept += line;
    start = end;
  }
  return kept;
}

// Runs one dialogue in the test folder and returns its status and output. With an empty save path
// the target lands in the test folder itself.
test_support::ProgramRun convert(const test_support::TempFolder& folder, char menu_key, const std::string& gif_name,
                                 const std::string& save_path = "") {
  test_support::ProgramOptions options;
  // The typed answers in order: the save path, an empty line for the second path, the menu key,
  // "y" to confirm, and the picture name. The key and the "y" have no newline after them; one
  // there would be read as part of what follows.
  options.input = save_path + "\n\n" + menu_key + "y" + gif_name + "\n";
  options.working_directory = folder.path();
  return test_support::run_program(pixbake_binary, options);
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Writes `pixels` as a 256-colour GIF named `name` in the folder.
void write_picture(const test_support::TempFolder& folder, const std::string& name, const Pixels& pixels) {
  examples::Picture picture{320, 200, std::vector<uint8_t>(pixels.begin(), pixels.end())};
  screen::PaletteTable palette{};
  // The multiplication puts the same level into all three colour bytes, which makes a grey. Levels
  // run from 0 to 63 and then repeat: number 65 gives 65 % 64 = 1, so 0x010101.
  for (std::size_t k = 0; k < palette.size(); ++k) palette[k] = static_cast<int>(k % 64) * 0x010101;
  ASSERT_EQ(examples::write_gif(folder / name, picture, palette, 256), "");
}

// The picture must not have more pixels than Pixels holds, because the copy checks no bounds.
// Places that a smaller picture does not reach stay 0.
Pixels pixels_of(const examples::Picture& picture) {
  Pixels pixels{};
  std::copy(picture.pixels.begin(), picture.pixels.end(), pixels.begin());
  return pixels;
}

// What is printed after the typed picture name.
std::string after_prompt(const std::string& out, const std::string& gif_name) {
  const std::string prompt = "Gif-file to load: " + gif_name + "\n";
  const std::size_t at = out.rfind(prompt);
  // Without this check npos plus the prompt's length would wrap round to a wrong offset. The
  // marker text makes the comparison fail with a readable message instead.
  return at == std::string::npos ? "<no prompt>" : out.substr(at + prompt.size());
}

TEST(PixbakeConversion, EveryFullScreenTargetHoldsThePictureInPlanarRows) {
  test_support::TempFolder folder;
  const Pixels pixels = planar_reference::busy_picture();  // every colour 0..255
  write_picture(folder, "BUSY.GIF", pixels);
  const Bytes expected = planar_reference::expected_screen_block(pixels);
  // Counted from the pixels themselves, so the number expected in the warning follows the picture
  // if that changes.
  const auto above_15 = std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p > 15; });

  // Keys 2 and 3 are absent because FIXED.DAT has another layout and MOVING.DAT is refused; both
  // have tests of their own.
  const struct {
    char key;
    const char* target;
  } targets[] = {{'1', "MENU.DAT"}, {'4', "TITLE.DAT"}, {'5', "TITLE1.DAT"},   {'6', "TITLE2.DAT"},
                 {'7', "BACK.DAT"}, {'8', "GFX.DAT"},   {'9', "CONTROLS.DAT"}, {'a', "PANEL.DAT"}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.target);
    // The file is called BUSY.GIF but the name is typed in lower case: the picture must be found
    // all the same, and the messages repeat the name as it was typed.
    const test_support::ProgramRun run = convert(folder, t.key, "busy.gif");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string saved = "\a" + std::string(t.target) + " saved!\n  \n" + std::string(title_line);
    const std::string shown = after_prompt(run.out, "busy.gif");
    // substr accepts a length beyond the end, so output that is too short shows up as a difference
    // and does not throw.
    EXPECT_EQ(shown.substr(0, saved.size()), saved);
    // The busy picture's grey colours and its numbers above 15 are warned about after the closing title.
    const std::string warnings = shown.substr(std::min(saved.size(), shown.size()));
    EXPECT_TRUE(warnings.ends_with(contact_line)) << warnings;
    // Just the start of the colour warning is checked here; its full wording with both colours is
    // compared in the test of the closing title.
    EXPECT_EQ(warnings.rfind("Warning: colour ", 0), 0u) << warnings;
    EXPECT_NE(warnings.find(" of 'busy.gif' is #"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\nWarning: " + std::to_string(above_15) +
                            " pixels of 'busy.gif' use colour numbers above 15; only their low four bits are kept.\n"),
              std::string::npos)
        << warnings;
    // Three newlines mean three lines: one colour warning, one pixel count and the contact line.
    // However many of the greys differ from the target's palette, one colour line is printed.
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 3);
    // All eight targets must hold the same bytes, since the target's name chooses the palette
    // shown but not the layout of the file.
    EXPECT_EQ(bytes_of(folder.read(t.target)), expected);
  }
  EXPECT_EQ(folder.names().size(), 9u);  // the picture and the eight targets, no temporary file
}

// The emulated machine (four 64 KiB video planes) lives on the heap: a
// 256 KiB stack, as `ulimit -s 256` gives, is enough for every course.
TEST(PixbakeConversion, RunsWithinASmallStack) {
  test_support::TempFolder folder;
  write_picture(folder, "BUSY.GIF", planar_reference::busy_picture());
  test_support::ProgramOptions options;
  options.working_directory = folder.path();
  options.stack_limit_kib = 256;

  options.arguments = {"/V"};
  const test_support::ProgramRun credits = test_support::run_program(pixbake_binary, options);
  EXPECT_EQ(credits.status, 0);
  EXPECT_EQ(credits.out, closing_lines);

  // The options are reused, so the stack limit still holds for this run. The arguments must be
  // emptied, or "/V" would show the credits again.
  options.arguments = {};
  options.input = "\n\n1yBUSY.GIF\n";
  const test_support::ProgramRun run = test_support::run_program(pixbake_binary, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(without_colour_warnings(after_prompt(run.out, "BUSY.GIF")),
            "\aMENU.DAT saved!\n  \n" + std::string(closing_lines));
  EXPECT_EQ(bytes_of(folder.read("MENU.DAT")),
            planar_reference::expected_screen_block(planar_reference::busy_picture()));
}

TEST(PixbakeConversion, WarningsFollowTheClosingTitleAndChangeNoByte) {
  // Copies as std::string that hide the string_view constants of the same names, so that + can
  // join them with literals below.
  const std::string title_line(::title_line);
  const std::string contact_line(::contact_line);
  test_support::TempFolder folder;
  // Palette text 3 belongs to MENU.DAT and FIXED.DAT, the targets used here. A picture that
  // carries this table therefore gives no colour warning.
  const screen::PaletteTable sheet = encode::build_palette_table(encode::palette_texts[3]);
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), sheet), "");
  screen::PaletteTable changed = sheet;
  // Packed with red in the low byte, then green, then blue, each from 0 to 63. Scaled to eight
  // bits, 63 becomes FF and 21 becomes 55.
  changed[3] = 63 + 256 * 21 + 65536 * 21;  // #FF5555 where the sheet has #008251
  ASSERT_EQ(examples::write_gif(folder / "card3.gif", examples::test_card(), changed), "");
  examples::Picture wide{330, 200, std::vector<uint8_t>(330 * 200, 1)};
  ASSERT_EQ(examples::write_gif(folder / "WIDE.GIF", wide, sheet), "");
  // Writing a file into it creates the folder good, which must exist before a conversion can save
  // there.
  folder.write("good/.keep", "");

  // Keeps a copy of the file made without any warning. The later run with the changed colour
  // writes MENU.DAT in the test folder, and the two are compared byte for byte.
  ASSERT_EQ(convert(folder, '1', "CARD.GIF", "good/").status, 0);
  const test_support::ProgramRun good = convert(folder, '1', "CARD.GIF");
  EXPECT_EQ(after_prompt(good.out, "CARD.GIF"), "\aMENU.DAT saved!\n  \n" + std::string(closing_lines));

  const test_support::ProgramRun colour = convert(folder, '1', "card3.gif");
  EXPECT_EQ(colour.status, 0);
  EXPECT_EQ(after_prompt(colour.out, "card3.gif"),
            "\aMENU.DAT saved!\n  \n" + title_line +
                "Warning: colour 3 of 'card3.gif' is #FF5555, the target's colour 3 is #008251.\n" + contact_line);
  EXPECT_EQ(folder.read("MENU.DAT"), folder.read("good/MENU.DAT"));

  // Key 2 writes FIXED.DAT, which has no message of its own, so the output starts with the title
  // line.
  const test_support::ProgramRun size = convert(folder, '2', "WIDE.GIF");
  EXPECT_EQ(after_prompt(size.out, "WIDE.GIF"),
            title_line + "Warning: 'WIDE.GIF' is 330 x 200, the target's size is 320 x 200.\n" + contact_line);
}

TEST(PixbakeConversion, FixedDatIsTheTwoBandStripWithoutBellOrMessage) {
  test_support::TempFolder folder;
  const examples::Picture strip = examples::two_band_strip();
  ASSERT_EQ(examples::write_gif(folder / "STRIP.GIF", strip, encode::build_palette_table(encode::palette_texts[3])),
            "");
  // The old file is longer than the 5120 bytes of a strip. If its tail were left behind, the size
  // check below would fail.
  folder.write("FIXED.DAT", std::string(7000, 'x'));

  const test_support::ProgramRun run = convert(folder, '2', "STRIP.GIF");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(after_prompt(run.out, "STRIP.GIF"), closing_lines);
  const Bytes file = bytes_of(folder.read("FIXED.DAT"));
  EXPECT_EQ(file, planar_reference::expected_strip(pixels_of(strip)));
  // The strip by its own definition: pixel x of strip row r in bit 7 - x % 8 of byte 80 * p + x / 8.
  ASSERT_EQ(file.size(), 5120u);
  for (int r = 0; r < 16; ++r)
    for (int x = 0; x < 640; ++x)
      for (int p = 0; p < 4; ++p) {
        // A strip row takes 320 bytes, 80 for each of the four planes. Pixel x = 9 of row r = 1 in
        // plane p = 2 is in byte 320 + 160 + 1 = 481, at bit 7 - 1 = 6. The shift binds tighter
        // than &, so one bit is left.
        const bool bit = file[static_cast<std::size_t>(320 * r + 80 * p + x / 8)] >> (7 - x % 8) & 1;
        ASSERT_EQ(bit, (examples::strip_pixel(x, r) >> p & 1) != 0) << r << "," << x << "," << p;
      }
}

TEST(PixbakeConversion, MovingDatIsRefusedAndNothingIsWritten) {
  test_support::TempFolder folder;
  write_picture(folder, "BUSY.GIF", planar_reference::busy_picture());
  const test_support::ProgramRun run = convert(folder, '3', "BUSY.GIF");
  // Refusing this target is a regular end of the program, hence status 0 and no bell before the
  // message.
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(after_prompt(run.out, "BUSY.GIF"),
            "Use my program Tarvo to edit moving.dat\n  \n" + std::string(closing_lines));
  EXPECT_EQ(folder.names(), std::vector<std::string>{"BUSY.GIF"});
}

TEST(PixbakeConversion, APictureThatDoesNotLoadWritesNothing) {
  test_support::TempFolder folder;
  write_picture(folder, "GOOD.GIF", planar_reference::busy_picture());
  const std::string good = folder.read("GOOD.GIF");
  folder.write("TEXT.GIF", "This is not a picture.\n");
  // Half of a valid file: the signature is accepted and the data then runs out, which gives
  // another reason than the text file does.
  folder.write("CUT.GIF", good.substr(0, good.size() / 2));
  // An old target is put in place so that a failed load can be seen to leave it untouched. It is
  // not rewritten between the cases.
  folder.write("MENU.DAT", "the old menu");

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {
      {"MISSING.GIF", "file not found"}, {"TEXT.GIF", "not a GIF file"}, {"CUT.GIF", "unexpected end of file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ProgramRun run = convert(folder, '1', c.name);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(after_prompt(run.out, c.name), "\aCan't load picture: '.\\" + std::string(c.name) + "' (" + c.reason +
                                                 ")\n  \n" + std::string(closing_lines));
    EXPECT_EQ(folder.read("MENU.DAT"), "the old menu");
  }
  // The full list of names also shows that no FIXED.DAT, temporary file or other leftover
  // appeared.
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"CUT.GIF", "GOOD.GIF", "MENU.DAT", "TEXT.GIF"}));
}

// The busy picture, 320 x 200, as a file that ends right after the codes of
// its first `rows` rows: no end code, no terminator, no trailer, as some
// paint programs and web tools leave them (or a download cut short).
std::string cut_after_rows(const Pixels& pixels, int rows) {
  const gif_test::Bytes all(pixels.begin(), pixels.end());
  // Built from the whole picture, so the header still promises 320 x 200. Just the data is then
  // replaced by the codes of the first rows.
  gif_test::GifFile gif = gif_test::image_of(all, 320, 200, 8);
  const gif_test::Bytes first_rows(all.begin(), all.begin() + 320 * rows);
  gif.data = gif_test::sub_blocks(gif_test::lzw_encode(first_rows, 8, true, /*end_code=*/false), 255,
                                  /*terminate=*/false);
  gif.after_data = {};
  const gif_test::Bytes file = gif.make();
  return std::string(file.begin(), file.end());
}

TEST(PixbakeConversion, APictureThatEndsEarlyIsWrittenWhenEveryRowTheTargetReadsWasDrawn) {
  test_support::TempFolder folder;
  const Pixels pixels = planar_reference::busy_picture();
  folder.write("ALL.GIF", cut_after_rows(pixels, 200));
  folder.write("ROWS33.GIF", cut_after_rows(pixels, 33));  // FIXED.DAT reads rows 0..15 and 17..32
  folder.write("ROWS32.GIF", cut_after_rows(pixels, 32));
  folder.write("ROWS199.GIF", cut_after_rows(pixels, 199));

  const std::string title_line(::title_line);
  const std::string contact_line(::contact_line);
  const auto warning = [](const std::string& name) {
    return "Warning: '.\\" + name + "' ends early (unexpected end of file); every row of the picture was read.\n";
  };
  // What counts is the last row that the target reads. MENU.DAT needs all 200 rows, so 199 are too
  // few. FIXED.DAT reads up to row 32, so 33 rows are enough and 32 are not.
  const struct {
    char key;
    const char* picture;
    bool written;
  } cases[] = {
      {'1', "ALL.GIF", true},     {'2', "ALL.GIF", true},      {'2', "ROWS33.GIF", true},
      {'2', "ROWS32.GIF", false}, {'1', "ROWS199.GIF", false}, {'1', "ROWS33.GIF", false},
  };
  for (const auto& c : cases) {
    const std::string target = c.key == '1' ? "MENU.DAT" : "FIXED.DAT";
    SCOPED_TRACE(target + " from " + c.picture);
    // Reset before each case, because an earlier case may have written the same target with the
    // very bytes expected now.
    folder.write(target, "the old file");
    const test_support::ProgramRun run = convert(folder, c.key, c.picture);
    if (!c.written) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(after_prompt(run.out, c.picture), "\aCan't load picture: '.\\" + std::string(c.picture) +
                                                      "' (unexpected end of file)\n  \n" + std::string(closing_lines));
      EXPECT_EQ(folder.read(target), "the old file");
      continue;
    }
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string saved = c.key == '1' ? "\aMENU.DAT saved!\n  \n" : "";
    // The early end is a warning here and not an error: it stands between the title and the
    // contact line, and the status stays 0.
    EXPECT_EQ(without_colour_warnings(after_prompt(run.out, c.picture)),
              saved + title_line + warning(c.picture) + contact_line);
    // The expected bytes come from the uncut picture, so this also proves that the rows drawn
    // before the end are right.
    const Bytes expected =
        c.key == '1' ? planar_reference::expected_screen_block(pixels) : planar_reference::expected_strip(pixels);
    EXPECT_EQ(bytes_of(folder.read(target)), expected);
  }
}

// A typed name is echoed and reported with its control characters escaped:
// output on a terminal must not take them as commands.
TEST(PixbakeConversion, ATypedNameWithControlCharactersIsShownEscaped) {
  test_support::TempFolder folder;
  const test_support::ProgramRun run = convert(folder, '1', "\x1b]2;owned\x07\x1b[2J.gif");
  EXPECT_EQ(run.status, 1);  // the picture was not loaded
  // Each control character becomes a backslash and three octal digits: 0x1b is \033 and 0x07 is
  // \007. The printable characters between them stay as they are.
  const std::string shown = "\\033]2;owned\\007\\033[2J.gif";
  EXPECT_EQ(after_prompt(run.out, shown),
            "\aCan't load picture: '.\\" + shown + "' (file not found)\n  \n" + std::string(closing_lines));
  // Searches the whole output and not just the part after the prompt, so the echo of the typed
  // name is covered too.
  EXPECT_EQ(run.out.find('\x1b'), std::string::npos) << run.out;

  // The warnings about a loaded picture name it escaped too.
  write_picture(folder, "\x1b]2;owned\x07\x1b[2J.gif", planar_reference::busy_picture());
  const test_support::ProgramRun warned = convert(folder, '1', "\x1b]2;owned\x07\x1b[2J.gif");
  EXPECT_EQ(warned.status, 0);
  EXPECT_NE(warned.out.find("pixels of '" + shown + "' use colour numbers above 15"), std::string::npos) << warned.out;
  EXPECT_EQ(warned.out.find('\x1b'), std::string::npos) << warned.out;
}

TEST(PixbakeConversion, AnUnwritableSaveFolderIsReportedWithStatusOne) {
  test_support::TempFolder folder;
  write_picture(folder, "BUSY.GIF", planar_reference::busy_picture());
  // One key for a full-screen target and one for the strip, so both kinds of file are tried.
  for (char key : {'1', '2'}) {
    const test_support::ProgramRun run = convert(folder, key, "BUSY.GIF", "NOFOLDER\\");
    const std::string target = key == '1' ? "MENU.DAT" : "FIXED.DAT";
    EXPECT_EQ(run.status, 1);
    // The path is reported as it was typed, with its backslash, and on the error stream; standard
    // output must not claim a save.
    EXPECT_EQ(run.err, "pixbake: can't write 'NOFOLDER\\" + target + "': path not found\n");
    EXPECT_EQ(run.out.find("saved!"), std::string::npos);
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"BUSY.GIF"});
}

// Run as an unprivileged user, pixbake writes a target where a plain write
// may, and refuses it where a plain write would be refused.
TEST(PixbakeConversion, ATargetIsWrittenWhereAPlainWriteMayAndRefusedElsewhere) {
  test_support::TempFolder folder;
  write_picture(folder, "BUSY.GIF", planar_reference::busy_picture());
  const Bytes expected = planar_reference::expected_screen_block(planar_reference::busy_picture());
  const bool root = test_support::running_as_root();
  const std::string long_name(300, 'L');
  // The folder's mode and the file's mode are set apart on purpose. In a folder open to all, a
  // read-only file could be replaced by renaming a new one over it, so the refusal must come from
  // the file's own mode. In the locked folder no new file can be made, so the target has to be
  // rewritten in place.
  const struct {
    const char* what;
    std::string save;  // the typed save path; its folder is below the test folder
    mode_t folder_mode;
    mode_t file_mode;   // of MENU.DAT; 0: a link to game/MENU.DAT
    bool foreign;       // MENU.DAT belongs to root
    const char* error;  // nullptr: saved
  } cases[] = {
      {"read-only target", "ro/", 0777, 0444, false, "access denied"},
      {"someone else's target", "theirs/", 0777, 0644, true, "access denied"},
      {"writable target in a read-only folder", "locked/", 0555, 0666, true, nullptr},
      {"a link into the game's folder", "link/", 0777, 0, false, nullptr},
      {"a name too long", long_name + "/", 0777, 0644, false, "name too long"},
  };
  test_support::open_to_everyone(folder.path());
  ::chmod((folder / "BUSY.GIF").c_str(), 0644);
  folder.write("game/MENU.DAT", "the old bytes");
  for (const auto& c : cases) {
    if (c.foreign && !root) continue;  // only root can give a file to someone else
    const std::string sub = c.save.substr(0, c.save.size() - 1);
    // A single name of 300 characters is over the usual limit of 255, so nothing is set up for
    // this case. It is still run below, where the error is what counts.
    if (sub.size() > 255) continue;  // no such folder can exist
    std::filesystem::create_directory(folder / sub);
    if (c.file_mode == 0) {
      // A relative link is resolved from the folder that holds it, so from link/ this leads to
      // game/MENU.DAT.
      std::filesystem::create_symlink("../game/MENU.DAT", folder / sub + "/MENU.DAT");
    } else {
      folder.write(sub + "/MENU.DAT", "the old bytes");
      ::chmod((folder / sub + "/MENU.DAT").c_str(), c.file_mode);
      // When the test runs as root, the files it makes belong to root. They are handed to the user
      // that pixbake will run as, except the one that must stay someone else's.
      if (root && !c.foreign) (void)::chown((folder / sub + "/MENU.DAT").c_str(), test_support::nobody, 0);
    }
    ::chmod((folder / sub).c_str(), c.folder_mode);
  }
  // The link case writes through to this folder and file, so both must belong to the unprivileged
  // user as well.
  for (const std::string& game : {folder / "game", folder / "game/MENU.DAT"}) {
    if (root) (void)::chown(game.c_str(), test_support::nobody, 0);
  }
  for (const auto& c : cases) {
    // Must skip the same case as the setup loop, as its folder was not made.
    if (c.foreign && !root) continue;
    SCOPED_TRACE(c.what);
    test_support::ProgramOptions options;
    options.input = c.save + "\n\n1yBUSY.GIF\n";
    options.working_directory = folder.path();
    const test_support::ProgramRun run = test_support::run_unprivileged(pixbake_binary, options);
    // For the link case the bytes are looked for in the game's folder, where the link points.
    const std::string written = c.file_mode == 0 ? "game/MENU.DAT" : c.save + "MENU.DAT";
    if (c.error == nullptr) {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(bytes_of(folder.read(written)), expected);
      if (c.file_mode == 0) {
        // The link must survive the save: the file behind it is rewritten, and no plain file takes
        // the link's place.
        EXPECT_TRUE(std::filesystem::is_symlink(folder / "link/MENU.DAT"));
      }
    } else {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "pixbake: can't write '" + c.save + "MENU.DAT': " + c.error + "\n");
      EXPECT_EQ(run.out.find("saved!"), std::string::npos);
      // With the name that is too long there is no old file to read back.
      if (c.save.size() < 255) {
        EXPECT_EQ(folder.read(written), "the old bytes");
      }
    }
  }
  for (const char* sub : {"ro", "theirs", "locked", "link", "game"}) {
    // The folder theirs is missing when the test does not run as root.
    if (std::filesystem::exists(folder / sub)) {
      EXPECT_EQ(folder.names(sub), std::vector<std::string>{"MENU.DAT"}) << sub << ": no temporary file";
    }
  }
  ::chmod((folder / "locked").c_str(), 0755);  // so that the folder can be removed
}

}  // namespace
