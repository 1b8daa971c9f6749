// The conversion step on its own, with the machine kept for a look afterwards:
// which palette each target shows, the decoder's geometry, the marks the
// full-screen writer leaves, and a target name that is none of the ten.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "encode/palette_texts.h"
#include "examples/gif_writer.h"
#include "pixbake/context.h"
#include "pixbake/conversion.h"
#include "platform/break_signal.h"
#include "platform/scripted_console.h"
#include "temp_folder.h"

namespace {

struct Conversion {
  Conversion() { surface.set_text_mode(); }
  std::unique_ptr<Machine> machine = std::make_unique<Machine>();
  console::ScriptedConsole console;
  screen::ScreenSurface surface{machine->vga, console};
  console::BreakSignal breaks{/*install_handler=*/false};
  pixbake::PixbakeContext context{*machine, surface, console, breaks};
  test_support::TempFolder folder;

  pixbake::ConversionResult convert(const std::string& target_name, const std::string& gif_name) {
    const std::string prefix = folder.path() + "/";
    return pixbake::convert_picture(context, {prefix, prefix, target_name, gif_name});
  }
};

// 400 x 206 pixels, a two-colour table: colour 1 in columns 0..15 of row 1
// and at both ends of row 205, colour 0 elsewhere. Within 320 x 200 only row 1
// shows; row 205 shows only with MOVING.DAT's 640 x 480 limits. The table
// covers registers 0 and 1, so 2..15 keep the target's palette.
void write_two_colour_picture(const test_support::TempFolder& folder, const std::string& name) {
  constexpr int width = 400;
  samples::Picture picture{width, 206, std::vector<uint8_t>(width * 206, 0)};
  std::fill_n(picture.pixels.begin() + width, 16, 1);
  picture.pixels[width * 205] = 1;
  picture.pixels[width * 205 + 399] = 1;
  screen::PaletteTable palette{};
  palette[1] = 63 + 256 * 63 + 65536 * 63;
  ASSERT_EQ(samples::write_gif(folder / name, picture, palette, 2), "");
}

vga::DacRegister dac_of(screen::PackedColour packed) {
  return {static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>(packed >> 8 & 0xFF),
          static_cast<uint8_t>(packed >> 16 & 0xFF)};
}

TEST(Conversion, EachTargetShowsItsPaletteAndGetsItsGeometry) {
  const struct {
    const char* target;
    int palette_number;
    std::size_t file_size;  // 0: nothing is written
  } targets[] = {
      {"TITLE.DAT", 0, 32000},  {"TITLE1.DAT", 1, 32000}, {"TITLE2.DAT", 1, 32000}, {"MENU.DAT", 3, 32000},
      {"BACK.DAT", 2, 32000},   {"CONTROLS.DAT", 4, 32000}, {"GFX.DAT", 3, 32000},  {"PANEL.DAT", 3, 32000},
      {"FIXED.DAT", 3, 5120},   {"MOVING.DAT", 3, 0},
  };
  for (const auto& t : targets) {
    SCOPED_TRACE(t.target);
    Conversion run;
    write_two_colour_picture(run.folder, "ROWS.GIF");
    ASSERT_FALSE(run.convert(t.target, "ROWS.GIF").end);

    const screen::PaletteTable expected = encode::build_palette_table(encode::palette_texts[t.palette_number]);
    for (std::size_t k = 2; k < 256; ++k) ASSERT_EQ(run.machine->vga.dac[k], dac_of(expected[k])) << "register " << k;

    const std::string file = run.folder.read(t.target);
    if (t.file_size == 0) {
      EXPECT_EQ(file, "<missing>");
      // 640 bytes per row, the window to column 640 and row 480: row 205 lands
      // at 205 * 640 mod 65536 = 128, its column 399 at 527. Nothing reads it back.
      EXPECT_EQ(run.machine->vga.linear[128], 1);
      EXPECT_EQ(run.machine->vga.linear[527], 1);
      continue;
    }
    ASSERT_EQ(file.size(), t.file_size);
    // 320 bytes per row: image row 1 is screen row 1, whose first plane-0 bytes
    // are at offset 160 of a full-screen file and 320 of the strip.
    const std::size_t row_one = t.file_size == 5120 ? 320 : 160;
    EXPECT_EQ(static_cast<uint8_t>(file[row_one]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(file[row_one + 1]), 0xFF);
    EXPECT_EQ(static_cast<uint8_t>(file[row_one + 2]), 0x00);
    if (t.file_size == 32000) {
      // The full-screen writer marks every pixel it has read in colour 2.
      EXPECT_TRUE(std::all_of(&run.machine->vga.linear[0], &run.machine->vga.linear[64000],
                              [](uint8_t p) { return p == 2; }));
    }
  }
}

TEST(Conversion, ANameThatIsNoTargetRingsAndIsReportedWithoutADecode) {
  Conversion run;
  write_two_colour_picture(run.folder, "ROWS.GIF");
  const pixbake::ConversionResult result = run.convert("FOO.DAT", "ROWS.GIF");
  ASSERT_FALSE(result.end);
  EXPECT_EQ(result.exit_status, 1);  // the exit screen, then status 1: nothing was written
  EXPECT_EQ(run.console.bells(), 1);
  ASSERT_EQ(run.context.exit_messages.count(), 2);
  EXPECT_EQ(run.context.exit_messages.line(1), "Invalid .dat File.");
  EXPECT_EQ(run.context.exit_messages.line(2), "  ");
  EXPECT_EQ(run.surface.mode(), screen::Mode::text);
  EXPECT_EQ(run.folder.names(), std::vector<std::string>{"ROWS.GIF"});
}

}  // namespace
