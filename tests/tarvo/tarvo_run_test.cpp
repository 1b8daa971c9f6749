// SPDX-License-Identifier: MIT
// A run of tarvo in-process on a fresh machine and a scripted console: what
// needs injected faults, the palette, the lines for pictures that were not
// loaded, and how Ctrl+C and the end of the run are handled.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "moving_fixture.h"
#include "platform/machine.h"
#include "screen/screen_surface.h"
#include "scripted_console.h"
#include "tarvo/context.h"
#include "tarvo/tarvo_run.h"

namespace {

using namespace tarvo_test;

constexpr std::string_view title_line =
    "Tarvo (Quarzine Moving.dat editor) - sprite file builder of the Quarzine tools\n";

struct TarvoRun : ::testing::Test {
  test_support::TempFolder folder;
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();

  // The folder as a DOS prefix, closing backslash included.
  std::string prefix() const {
    std::string path = folder.path() + "\\";
    std::replace(path.begin(), path.end(), '/', '\\');
    return path;
  }
  std::string input(const std::string& first, const std::string& second, const std::string& third) const {
    return prefix() + "\n" + prefix() + "\n" + first + "\n" + second + "\n" + third + "\n";
  }

  struct Outcome {
    tarvo::RunEnd end;
    std::string transcript;
    std::string unread;
    bool graphics = false;
  };
  Outcome run(test_support::ScriptedConsole& console) {
    screen::ScreenSurface surface(machine->vga, console);
    tarvo::TarvoContext context{*machine, surface, console};
    tarvo::RunEnd end = tarvo::run_tarvo(context);
    EXPECT_EQ(surface.mode(), screen::Mode::text);  // every way out is on the text screen
    return {std::move(end), console.transcript(), std::string(console.unread_input()), console.graphics()};
  }
  Outcome run(const std::string& typed, std::optional<std::size_t> interrupt_at_read = std::nullopt) {
    test_support::ScriptedConsole console(typed);
    console.interrupt_at_read = interrupt_at_read;
    return run(console);
  }
};

TEST_F(TarvoRun, ARunShowsItsDialogueThenTheBellOneKeyAndTheTitleOnACleanTextScreen) {
  write_gif(folder, "a.gif", stripes());
  const Outcome outcome = run(input("a.gif", "a.gif", "a.gif") + "kz");
  EXPECT_EQ(outcome.end.status, 0);
  EXPECT_EQ(outcome.end.report, "");
  EXPECT_EQ(outcome.transcript, "<clear><colour 7>" + std::string(title_line) + "\nSave-path: " + prefix() +
                                    "\nLoad-Path: " + prefix() +
                                    "\n.dat file(? .dat): Moving.dat\nGif-file to load: a.gif\n"
                                    "Gif-file to load 2: a.gif\nGif-file to load 3: a.gif\n"
                                    "<bell><colour 7><clear>" +
                                    std::string(title_line));
  EXPECT_EQ(outcome.unread, "z");  // the wait took exactly one key
  EXPECT_FALSE(outcome.graphics);
  // The last block's marks left the screen blank.
  EXPECT_TRUE(
      std::all_of(machine->vga.linear.begin(), machine->vga.linear.begin() + 64000, [](uint8_t p) { return p == 0; }));
}

TEST_F(TarvoRun, WithoutAPictureLoadedTheSheetPaletteStaysShown) {
  run(input("x.gif", "y.gif", "z.gif"));
  const auto& dac = machine->vga.dac;
  // Colour 1 "FFFF", colour 12 "F94C", colour 10 "8406" of the sheet palette; 16..255 black.
  EXPECT_EQ((std::array<int, 3>{dac[1].red, dac[1].green, dac[1].blue}), (std::array<int, 3>{60, 60, 60}));
  EXPECT_EQ((std::array<int, 3>{dac[12].red, dac[12].green, dac[12].blue}), (std::array<int, 3>{60, 36, 16}));
  EXPECT_EQ((std::array<int, 3>{dac[10].red, dac[10].green, dac[10].blue}), (std::array<int, 3>{32, 16, 0}));
  EXPECT_TRUE(std::all_of(dac.begin() + 16, dac.end(),
                          [](const auto& r) { return r.red == 0 && r.green == 0 && r.blue == 0; }));
}

TEST_F(TarvoRun, EachPictureThatIsNotLoadedGetsOneLineWithItsReason) {
  // Half of the picture data of the stripes: their first rows are drawn.
  gif_test::GifFile cut = gif_test::image_of(stripes().pixels, 320, 200, 8);
  cut.data.resize(cut.data.size() / 2);
  cut.after_data.clear();
  const gif_test::Bytes cut_bytes = cut.make();
  folder.write("cut.gif", std::string(cut_bytes.begin(), cut_bytes.end()));
  // The same cut on a picture of colour 0 draws only colour 0: nothing to see.
  gif_test::GifFile cut_black = gif_test::image_of(Bytes(320 * 200, 0), 320, 200, 8);
  cut_black.data.resize(cut_black.data.size() / 2);
  cut_black.after_data.clear();
  const gif_test::Bytes black_bytes = cut_black.make();
  folder.write("black.gif", std::string(black_bytes.begin(), black_bytes.end()));
  folder.write("text.gif", "plain text, not a picture");

  const Outcome outcome = run(input("cut.gif", "text.gif", "black.gif") + "k");
  EXPECT_EQ(outcome.end.status, 0);
  const std::string lines =
      "Picture 1 '" + prefix() + "cut.gif' was not loaded (unexpected end of file); its block is partly drawn.\n" +
      "Picture 2 '" + prefix() + "text.gif' was not loaded (not a GIF file); its block is blank.\n" + "Picture 3 '" +
      prefix() + "black.gif' was not loaded (unexpected end of file); its block is blank.\n";
  EXPECT_TRUE(outcome.transcript.ends_with(std::string(title_line) + lines)) << outcome.transcript;

  // The partly drawn block holds the picture's first row and nothing in its last.
  const std::string file = folder.read("MOVING.DAT");
  ASSERT_EQ(file.size(), 96000u);
  const std::string whole = block_of(screen_after(stripes()));
  EXPECT_EQ(file.substr(0, 160), whole.substr(0, 160));
  EXPECT_EQ(file.substr(31840, 160), std::string(160, '\0'));
  EXPECT_EQ(file.substr(32000), std::string(64000, '\0'));
}

// A picture file that ends right after the codes of its first `rows` rows:
// no end code, no terminator, no trailer.
std::string cut_after_rows(const Picture& picture, int rows) {
  gif_test::GifFile gif = gif_test::image_of(picture.pixels, 320, 200, 8);
  const Bytes first_rows(picture.pixels.begin(), picture.pixels.begin() + 320 * rows);
  gif.data = gif_test::sub_blocks(gif_test::lzw_encode(first_rows, 8, true, /*end_code=*/false), 255,
                                  /*terminate=*/false);
  gif.after_data = {};
  const Bytes file = gif.make();
  return std::string(file.begin(), file.end());
}

TEST_F(TarvoRun, APictureThatOnlyEndsEarlyGetsItsWholeBlockAndAWarning) {
  folder.write("all.gif", cut_after_rows(checks(), 200));
  folder.write("most.gif", cut_after_rows(checks(), 199));
  write_gif(folder, "good.gif", diagonal());

  const Outcome outcome = run(input("all.gif", "most.gif", "good.gif") + "k");
  EXPECT_EQ(outcome.end.status, 0);
  const std::string lines =
      "Warning: '" + prefix() + "all.gif' ends early (unexpected end of file); every row of the picture was read.\n" +
      "Picture 2 '" + prefix() + "most.gif' was not loaded (unexpected end of file); its block is partly drawn.\n";
  EXPECT_TRUE(outcome.transcript.ends_with(std::string(title_line) + lines)) << outcome.transcript;

  const std::string file = folder.read("MOVING.DAT");
  ASSERT_EQ(file.size(), 96000u);
  const std::string whole = block_of(screen_after(checks()));
  EXPECT_EQ(file.substr(0, 32000), whole);
  EXPECT_EQ(file.substr(32000, 31840), whole.substr(0, 31840));  // rows 0..198
  EXPECT_EQ(file.substr(64000), block_of(screen_after(diagonal())));
}

TEST_F(TarvoRun, AFailedWriteOrFlushKeepsTheOldFileAndLeavesNoTemporaryFile) {
  write_gif(folder, "a.gif", stripes());
  const struct {
    const char* name;
    platform::dos::FaultPlan faults;
    const char* reason;
  } cases[] = {
      {"disk full at the second block", {.fail_write_number = 2, .write_errno = ENOSPC}, "disk full"},
      {"disk full at the first block", {.fail_write_number = 1, .write_errno = ENOSPC}, "disk full"},
      {"a failing close", {.fail_close = true, .close_errno = EACCES}, "access denied"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    folder.write("MOVING.DAT", "old");
    machine = std::make_unique<platform::Machine>();
    machine->dos.set_faults(c.faults);
    const Outcome outcome = run(input("a.gif", "a.gif", "a.gif") + "k");
    EXPECT_EQ(outcome.end.status, 1);
    EXPECT_EQ(outcome.end.report, "tarvo: can't write '" + prefix() + "MOVING.DAT': " + c.reason);
    EXPECT_EQ(folder.read("MOVING.DAT"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"MOVING.DAT", "a.gif"}));
    EXPECT_FALSE(outcome.graphics);
    EXPECT_EQ(outcome.transcript.find("<bell>"), std::string::npos);  // no wait for a key
    EXPECT_EQ(outcome.unread, "k");
  }
}

TEST_F(TarvoRun, CtrlCEndsAPromptButCountsAsTheClosingKey) {
  write_gif(folder, "a.gif", stripes());
  for (std::size_t read = 0; read < 5; ++read) {
    SCOPED_TRACE(read);
    const Outcome outcome = run(input("a.gif", "a.gif", "a.gif"), read);
    EXPECT_EQ(outcome.end.status, 130);
    EXPECT_EQ(outcome.end.report, "*Break* in tarvo");
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.gif"});
  }
  const Outcome outcome = run(input("a.gif", "a.gif", "a.gif"), 5);
  EXPECT_EQ(outcome.end.status, 0);
  EXPECT_TRUE(outcome.transcript.ends_with("<bell><colour 7><clear>" + std::string(title_line)));
  EXPECT_EQ(folder.read("MOVING.DAT").size(), 96000u);
}

// The blocks go through the one handle the new file was made with: the file
// cannot be taken away or swapped for a link between two blocks, and only what
// that handle wrote can take MOVING.DAT's place.
TEST_F(TarvoRun, TheNewFileCannotBeTakenAwayOrSwappedBetweenBlocks) {
  write_gif(folder, "a.gif", stripes());
  const std::string expected = moving_dat_of(screen_after(stripes()), screen_after(stripes()), screen_after(stripes()));
  // Where the file system has unnamed files there is nothing to take.
  {
    folder.write("MOVING.DAT", "old");
    machine = std::make_unique<platform::Machine>();
    std::vector<std::vector<std::string>> seen;
    machine->dos.set_faults({.during_write = [&] { seen.push_back(folder.names()); }});
    const Outcome outcome = run(input("a.gif", "a.gif", "a.gif") + "k");
    EXPECT_EQ(outcome.end.status, 0);
    EXPECT_EQ(seen, std::vector<std::vector<std::string>>(3, {"MOVING.DAT", "a.gif"}));
    EXPECT_EQ(folder.read("MOVING.DAT"), expected);
  }
  // Without them the hidden name is the only way in: what is found there at
  // the commit must be the file the handle wrote, or the old file stays.
  enum class Meddling { removed, linked };
  for (Meddling meddling : {Meddling::removed, Meddling::linked}) {
    SCOPED_TRACE(meddling == Meddling::removed ? "removed" : "linked");
    folder.write("MOVING.DAT", "old");
    folder.write("elsewhere/VICTIM", "not for tarvo");
    machine = std::make_unique<platform::Machine>();
    int writes = 0;
    machine->dos.set_faults({.no_unnamed_files = true, .during_write = [&] {
                               if (++writes != 2) return;
                               for (const std::string& name : folder.names()) {
                                 if (name.front() != '.') continue;
                                 std::filesystem::remove(folder / name);
                                 if (meddling == Meddling::linked)
                                   std::filesystem::create_symlink(folder / "elsewhere/VICTIM", folder / name);
                               }
                             }});
    const Outcome outcome = run(input("a.gif", "a.gif", "a.gif") + "k");
    EXPECT_EQ(outcome.end.status, 1);
    EXPECT_EQ(outcome.end.report, "tarvo: can't write '" + prefix() + "MOVING.DAT': access denied");
    EXPECT_EQ(folder.read("MOVING.DAT"), "old");
    EXPECT_EQ(folder.read("elsewhere/VICTIM"), "not for tarvo");
    // A link put there by someone else is theirs: it is not removed.
    EXPECT_EQ(folder.names().size(), meddling == Meddling::removed ? 3u : 4u);
    for (const std::string& name : folder.names()) {
      if (name.front() == '.') std::filesystem::remove(folder / name);
    }
  }
}

}  // namespace
