// SPDX-License-Identifier: MIT
// The conversion step on its own, with the machine kept for a look afterwards:
// which palette each target shows, the decoder's geometry, the marks the
// full-screen writer leaves, and a target name that is none of the ten.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <memory>
#include <string>

#include "encode/palette_texts.h"
#include "examples/gif_writer.h"
#include "host/break_signal.h"
#include "pixbake/context.h"
#include "pixbake/conversion.h"
#include "pixbake/pixbake_run.h"
#include "scripted_console.h"
#include "temp_folder.h"

namespace {

struct Conversion {
  Conversion() { surface.set_text_mode(); }
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
  test_support::ScriptedConsole console;
  screen::ScreenSurface surface{machine->vga, console};
  host::BreakSignal breaks{/*install_handler=*/false};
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
  examples::Picture picture{width, 206, std::vector<uint8_t>(width * 206, 0)};
  std::fill_n(picture.pixels.begin() + width, 16, 1);
  picture.pixels[width * 205] = 1;
  picture.pixels[width * 205 + 399] = 1;
  screen::PaletteTable palette{};
  palette[1] = 63 + 256 * 63 + 65536 * 63;
  ASSERT_EQ(examples::write_gif(folder / name, picture, palette, 2), "");
}

platform::vga::DacRegister dac_of(screen::PackedColour packed) {
  return {static_cast<uint8_t>(packed & 0xFF), static_cast<uint8_t>(packed >> 8 & 0xFF),
          static_cast<uint8_t>(packed >> 16 & 0xFF)};
}

TEST(Conversion, EachTargetShowsItsPaletteAndGetsItsGeometry) {
  const struct {
    const char* target;
    int palette_number;
    std::size_t file_size;  // 0: nothing is written
  } targets[] = {
      {"TITLE.DAT", 0, 32000}, {"TITLE1.DAT", 1, 32000},   {"TITLE2.DAT", 1, 32000}, {"MENU.DAT", 3, 32000},
      {"BACK.DAT", 2, 32000},  {"CONTROLS.DAT", 4, 32000}, {"GFX.DAT", 3, 32000},    {"PANEL.DAT", 3, 32000},
      {"FIXED.DAT", 3, 5120},  {"MOVING.DAT", 3, 0},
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
      EXPECT_TRUE(
          std::all_of(&run.machine->vga.linear[0], &run.machine->vga.linear[64000], [](uint8_t p) { return p == 2; }));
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

// A console that hands everything to a scripted one and, at the given call
// of present_graphics, acts as if Ctrl+C were pressed.
class BreakingConsole final : public platform::console::Console {
 public:
  BreakingConsole(test_support::ScriptedConsole& inner, host::BreakSignal& breaks, int break_at_present)
      : inner_(inner), breaks_(breaks), break_at_(break_at_present) {}
  void print(std::string_view text) override { inner_.print(text); }
  void set_colour(int colour) override { inner_.set_colour(colour); }
  void clear_screen() override { inner_.clear_screen(); }
  void bell() override { inner_.bell(); }
  platform::console::LineRead read_line() override { return inner_.read_line(); }
  platform::console::KeyRead read_key() override { return inner_.read_key(); }
  platform::console::ReadStatus wait_key() override { return inner_.wait_key(); }
  void graphics_mode_changed(bool graphics) override { inner_.graphics_mode_changed(graphics); }
  void present_graphics() override {
    if (++presents_ == break_at_) breaks_.request();
    inner_.present_graphics();
  }

 private:
  test_support::ScriptedConsole& inner_;
  host::BreakSignal& breaks_;
  int break_at_;  // 0: never
  int presents_ = 0;
};

// Ctrl+C while the target is written: until the new file is in place the run
// stops and the old file stays; once it is in place the save is reported.
TEST(Conversion, ABreakDuringTheWriteKeepsTheOldFileUntilTheNewOneIsInPlace) {
  enum class When { write, flush, after };
  const struct {
    const char* what;
    char key;
    const char* target;
    When when;
    bool hard_linked;  // rewritten in place: the write itself comes after the point of no return
    bool saved;
  } cases[] = {
      {"full screen, during the write", '1', "MENU.DAT", When::write, false, false},
      {"full screen, during the flush", '1', "MENU.DAT", When::flush, false, false},
      {"full screen, once in place", '1', "MENU.DAT", When::after, false, true},
      {"strip, during the write", '2', "FIXED.DAT", When::write, false, false},
      {"strip, once in place", '2', "FIXED.DAT", When::after, false, true},
      {"full screen in place, during the write", '1', "MENU.DAT", When::write, true, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    test_support::TempFolder folder;
    write_two_colour_picture(folder, "ROWS.GIF");
    folder.write(c.target, "the old file");
    if (c.hard_linked) {
      ASSERT_EQ(::link((folder / c.target).c_str(), (folder / "LINK.DAT").c_str()), 0);
    }
    const std::string prefix = folder.path() + "/";
    platform::Machine machine;
    test_support::ScriptedConsole scripted(prefix + "\n" + prefix + "\n" + c.key + "yROWS.GIF\n");
    host::BreakSignal breaks{/*install_handler=*/false};
    BreakingConsole console(scripted, breaks, c.when == When::after ? 2 : 0);
    screen::ScreenSurface surface{machine.vga, console};
    pixbake::PixbakeContext context{machine, surface, console, breaks};
    platform::dos::FaultPlan faults;
    if (c.when == When::write) faults.during_write = [&] { breaks.request(); };
    if (c.when == When::flush) faults.during_commit = [&] { breaks.request(); };
    machine.dos.set_faults(faults);

    const pixbake::RunEnd end = pixbake::run_pixbake(context, "");
    EXPECT_TRUE(breaks.arrived());
    if (c.saved) {
      EXPECT_EQ(end.status, 0);
      EXPECT_EQ(end.report, "");
      EXPECT_EQ(folder.read(c.target).size(), c.key == '2' ? 5120u : 32000u);
      if (c.key == '1') {
        EXPECT_NE(scripted.screen().find("MENU.DAT saved!"), std::string::npos) << scripted.screen();
      }
    } else {
      EXPECT_EQ(end.status, 130);
      EXPECT_EQ(end.report, "*Break* in pixbake");
      EXPECT_EQ(folder.read(c.target), "the old file");
    }
    std::vector<std::string> names{"ROWS.GIF", c.target};
    if (c.hard_linked) names.push_back("LINK.DAT");
    std::sort(names.begin(), names.end());
    EXPECT_EQ(folder.names(), names) << "no temporary file";
  }
}

}  // namespace
