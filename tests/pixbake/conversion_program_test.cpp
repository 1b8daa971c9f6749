// Whole conversions by the built pixbake: a dialogue piped in, the written
// file compared byte for byte with the planar layout of the picture's pixels.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "encode/palette_texts.h"
#include "examples/gif_writer.h"
#include "examples/sample_pictures.h"
#include "planar_reference.h"
#include "run_program.h"
#include "temp_folder.h"

namespace {

using planar_reference::Bytes;
using planar_reference::Pixels;

const std::string pixbake_binary = std::string(QUARZINE_BIN_DIR) + "/pixbake";
constexpr std::string_view closing_lines =
    "Quarzine PIXBAKE - picture converter of the Quarzine picture tools\n"
    "Report problems on the project's issue tracker.\n";

test_support::ProgramRun convert(const test_support::TempFolder& folder, char menu_key, const std::string& gif_name,
                                 const std::string& save_path = "") {
  test_support::ProgramOptions options;
  options.input = save_path + "\n\n" + menu_key + "y" + gif_name + "\n";
  options.working_directory = folder.path();
  return test_support::run_program(pixbake_binary, options);
}

Bytes bytes_of(const std::string& text) { return Bytes(text.begin(), text.end()); }

// Writes `pixels` as a 256-colour GIF named `name` in the folder.
void write_picture(const test_support::TempFolder& folder, const std::string& name, const Pixels& pixels) {
  samples::Picture picture{320, 200, std::vector<uint8_t>(pixels.begin(), pixels.end())};
  screen::PaletteTable palette{};
  for (std::size_t k = 0; k < palette.size(); ++k) palette[k] = static_cast<int>(k % 64) * 0x010101;
  ASSERT_EQ(samples::write_gif(folder / name, picture, palette, 256), "");
}

Pixels pixels_of(const samples::Picture& picture) {
  Pixels pixels{};
  std::copy(picture.pixels.begin(), picture.pixels.end(), pixels.begin());
  return pixels;
}

// What is printed after the typed picture name.
std::string after_prompt(const std::string& out, const std::string& gif_name) {
  const std::string prompt = "Gif-file to load: " + gif_name + "\n";
  const std::size_t at = out.rfind(prompt);
  return at == std::string::npos ? "<no prompt>" : out.substr(at + prompt.size());
}

TEST(PixbakeConversion, EveryFullScreenTargetHoldsThePictureInPlanarRows) {
  test_support::TempFolder folder;
  const Pixels pixels = planar_reference::busy_picture();  // every colour 0..255
  write_picture(folder, "BUSY.GIF", pixels);
  const Bytes expected = planar_reference::expected_screen_block(pixels);
  const auto above_15 = std::count_if(pixels.begin(), pixels.end(), [](uint8_t p) { return p > 15; });

  const struct {
    char key;
    const char* target;
  } targets[] = {{'1', "MENU.DAT"},  {'4', "TITLE.DAT"}, {'5', "TITLE1.DAT"}, {'6', "TITLE2.DAT"},
                 {'7', "BACK.DAT"},  {'8', "GFX.DAT"},   {'9', "CONTROLS.DAT"}, {'a', "PANEL.DAT"}};
  for (const auto& t : targets) {
    SCOPED_TRACE(t.target);
    const test_support::ProgramRun run = convert(folder, t.key, "busy.gif");
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string saved = "\a" + std::string(t.target) + " saved!\n  \n" + std::string(closing_lines);
    const std::string shown = after_prompt(run.out, "busy.gif");
    EXPECT_EQ(shown.substr(0, saved.size()), saved);
    // The busy picture's grey colours and its numbers above 15 are warned about after the closing lines.
    const std::string warnings = shown.substr(std::min(saved.size(), shown.size()));
    EXPECT_EQ(warnings.rfind("Warning: colour ", 0), 0u) << warnings;
    EXPECT_NE(warnings.find(" of 'busy.gif' is #"), std::string::npos) << warnings;
    EXPECT_NE(warnings.find("\nWarning: " + std::to_string(above_15) +
                            " pixels of 'busy.gif' use colour numbers above 15; only their low four bits are kept.\n"),
              std::string::npos)
        << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 2);
    EXPECT_EQ(bytes_of(folder.read(t.target)), expected);
  }
  EXPECT_EQ(folder.names().size(), 9u);  // the picture and the eight targets, no temporary file
}

TEST(PixbakeConversion, WarningsFollowTheClosingLinesAndChangeNoByte) {
  test_support::TempFolder folder;
  const screen::PaletteTable sheet = encode::build_palette_table(encode::palette_texts[3]);
  ASSERT_EQ(samples::write_gif(folder / "CARD.GIF", samples::test_card(), sheet), "");
  screen::PaletteTable changed = sheet;
  changed[3] = 63 + 256 * 21 + 65536 * 21;  // #FF5555 where the sheet has #008251
  ASSERT_EQ(samples::write_gif(folder / "card3.gif", samples::test_card(), changed), "");
  samples::Picture wide{330, 200, std::vector<uint8_t>(330 * 200, 1)};
  ASSERT_EQ(samples::write_gif(folder / "WIDE.GIF", wide, sheet), "");
  folder.write("good/.keep", "");

  ASSERT_EQ(convert(folder, '1', "CARD.GIF", "good/").status, 0);
  const test_support::ProgramRun good = convert(folder, '1', "CARD.GIF");
  EXPECT_EQ(after_prompt(good.out, "CARD.GIF"), "\aMENU.DAT saved!\n  \n" + std::string(closing_lines));

  const test_support::ProgramRun colour = convert(folder, '1', "card3.gif");
  EXPECT_EQ(colour.status, 0);
  EXPECT_EQ(after_prompt(colour.out, "card3.gif"),
            "\aMENU.DAT saved!\n  \n" + std::string(closing_lines) +
                "Warning: colour 3 of 'card3.gif' is #FF5555, the target's colour 3 is #008251.\n");
  EXPECT_EQ(folder.read("MENU.DAT"), folder.read("good/MENU.DAT"));

  const test_support::ProgramRun size = convert(folder, '2', "WIDE.GIF");
  EXPECT_EQ(after_prompt(size.out, "WIDE.GIF"),
            std::string(closing_lines) + "Warning: 'WIDE.GIF' is 330 x 200, the target's size is 320 x 200.\n");
}

TEST(PixbakeConversion, FixedDatIsTheTwoBandStripWithoutBellOrMessage) {
  test_support::TempFolder folder;
  const samples::Picture strip = samples::two_band_strip();
  ASSERT_EQ(samples::write_gif(folder / "STRIP.GIF", strip, encode::build_palette_table(encode::palette_texts[3])), "");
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
        const bool bit = file[static_cast<std::size_t>(320 * r + 80 * p + x / 8)] >> (7 - x % 8) & 1;
        ASSERT_EQ(bit, (samples::strip_pixel(x, r) >> p & 1) != 0) << r << "," << x << "," << p;
      }
}

TEST(PixbakeConversion, MovingDatIsRefusedAndNothingIsWritten) {
  test_support::TempFolder folder;
  write_picture(folder, "BUSY.GIF", planar_reference::busy_picture());
  const test_support::ProgramRun run = convert(folder, '3', "BUSY.GIF");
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
  folder.write("CUT.GIF", good.substr(0, good.size() / 2));
  folder.write("MENU.DAT", "the old menu");

  const struct {
    const char* name;
    const char* reason;
  } cases[] = {{"MISSING.GIF", "file not found"}, {"TEXT.GIF", "not a GIF file"}, {"CUT.GIF", "unexpected end of file"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const test_support::ProgramRun run = convert(folder, '1', c.name);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(after_prompt(run.out, c.name), "\aCan't load picture: '.\\" + std::string(c.name) + "' (" + c.reason +
                                                 ")\n  \n" + std::string(closing_lines));
    EXPECT_EQ(folder.read("MENU.DAT"), "the old menu");
  }
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"CUT.GIF", "GOOD.GIF", "MENU.DAT", "TEXT.GIF"}));
}

TEST(PixbakeConversion, AnUnwritableSaveFolderIsReportedWithStatusOne) {
  test_support::TempFolder folder;
  write_picture(folder, "BUSY.GIF", planar_reference::busy_picture());
  for (char key : {'1', '2'}) {
    const test_support::ProgramRun run = convert(folder, key, "BUSY.GIF", "NOFOLDER\\");
    const std::string target = key == '1' ? "MENU.DAT" : "FIXED.DAT";
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "pixbake: can't write 'NOFOLDER\\" + target + "': path not found\n");
    EXPECT_EQ(run.out.find("saved!"), std::string::npos);
  }
  EXPECT_EQ(folder.names(), std::vector<std::string>{"BUSY.GIF"});
}

}  // namespace
