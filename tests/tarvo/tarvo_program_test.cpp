// SPDX-License-Identifier: MIT
// The built tarvo, run as a user's shell runs it: the five answers piped in,
// MOVING.DAT compared with blocks computed from the fixture pictures; then in
// a pseudo-terminal for the closing key and Ctrl+C.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "moving_fixture.h"
#include "run_program.h"
#include "terminal_session.h"
#include "unprivileged.h"

namespace {

using namespace tarvo_test;

const std::string tarvo_binary = std::string(QUARZINE_BIN_DIR) + "/tarvo";

constexpr std::string_view title_line =
    "Tarvo (Quarzine Moving.dat editor) - sprite file builder of the Quarzine tools\n";

test_support::ProgramRun run_tarvo(const test_support::TempFolder& folder, const std::string& input,
                                   std::vector<std::string> arguments = {}) {
  test_support::ProgramOptions options;
  options.arguments = std::move(arguments);
  options.input = input;
  options.working_directory = folder.path();
  options.environment.emplace_back("TERM", "xterm");  // pipes must stay plain all the same
  return test_support::run_program(tarvo_binary, options);
}

// The five answers and the key that ends the run.
std::string answers(const std::string& save, const std::string& load, const std::string& first,
                    const std::string& second, const std::string& third) {
  return save + "\n" + load + "\n" + first + "\n" + second + "\n" + third + "\n" + "k";
}

// The whole output of a run that built MOVING.DAT, its warning lines at the end.
std::string session(const std::string& save, const std::string& load, const std::string& first,
                    const std::string& second, const std::string& third, const std::string& warnings = "") {
  return std::string(title_line) + "\n" + "Save-path: " + save + "\nLoad-Path: " + load +
         "\n.dat file(? .dat): Moving.dat\nGif-file to load: " + first + "\nGif-file to load 2: " + second +
         "\nGif-file to load 3: " + third + "\n\a" + std::string(title_line) + warnings;
}

// Compares block by block, so a failure names the block.
void expect_moving_dat(const std::string& file, const std::string& expected) {
  ASSERT_EQ(file.size(), 96000u);
  for (std::size_t block = 0; block < 3; ++block) {
    EXPECT_TRUE(file.compare(32000 * block, 32000, expected, 32000 * block, 32000) == 0) << "block " << block + 1;
  }
}

TEST(TarvoProgram, ThreePicturesGiveTheirBlocksInPromptOrder) {
  test_support::TempFolder folder;
  write_gif(folder, "pics/a.gif", stripes());
  write_gif(folder, "pics/b.gif", checks());
  write_gif(folder, "pics/c.gif", diagonal());
  std::filesystem::create_directories(folder / "out");

  // Arguments, switches included, change nothing.
  const test_support::ProgramRun run =
      run_tarvo(folder, answers("out/", "pics\\", "a.gif", "b.gif", "c.gif"), {"/?", "/V", "x"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, session("out/", "pics\\", "a.gif", "b.gif", "c.gif"));
  expect_moving_dat(folder.read("out/MOVING.DAT"),
                    moving_dat_of(screen_after(stripes()), screen_after(checks()), screen_after(diagonal())));
  EXPECT_EQ(folder.names("out"), std::vector<std::string>{"MOVING.DAT"});
}

// The emulated machine (four 64 KiB video planes) lives on the heap: a
// 256 KiB stack, as `ulimit -s 256` gives, is enough.
TEST(TarvoProgram, RunsWithinASmallStack) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", checks());
  test_support::ProgramOptions options;
  options.input = answers("", "", "a.gif", "a.gif", "a.gif");
  options.working_directory = folder.path();
  options.stack_limit_kib = 256;
  const test_support::ProgramRun run = test_support::run_program(tarvo_binary, options);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, session("", "", "a.gif", "a.gif", "a.gif"));
  const gif_test::Window screen = screen_after(checks());
  expect_moving_dat(folder.read("MOVING.DAT"), moving_dat_of(screen, screen, screen));
}

TEST(TarvoProgram, TheSamePictureThreeTimesGivesThreeEqualBlocks) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", checks());
  const test_support::ProgramRun run = run_tarvo(folder, answers("", "", "a.gif", "a.gif", "a.gif"));
  EXPECT_EQ(run.status, 0);
  const gif_test::Window screen = screen_after(checks());
  expect_moving_dat(folder.read("MOVING.DAT"), moving_dat_of(screen, screen, screen));
}

TEST(TarvoProgram, AMissingPictureGivesABlankBlockAndAWarning) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  write_gif(folder, "c.gif", diagonal());
  const test_support::ProgramRun run = run_tarvo(folder, answers("", "", "a.gif", "b.gif", "c.gif"));
  EXPECT_EQ(run.status, 0);  // the file was built as asked
  EXPECT_EQ(run.out, session("", "", "a.gif", "b.gif", "c.gif",
                             "Picture 2 'b.gif' was not loaded (file not found); its block is blank.\n"));
  expect_moving_dat(folder.read("MOVING.DAT"),
                    moving_dat_of(screen_after(stripes()), blank_screen(), screen_after(diagonal())));
}

TEST(TarvoProgram, PicturesOfOtherSizesAndColoursLeaveTheirScreenInTheirBlock) {
  // 100 x 50 after a full picture: zeros outside it, since the screen is blank before each decode.
  const Picture small = picture(100, 50, [](int x, int y) { return (x + y) % 15 + 1; });
  // 400 x 250: the decoder's column 320 and row 200 fall outside the 320 x 200 area.
  const Picture large = picture(400, 250, [](int x, int y) { return (x * 7 + y * 3) % 16; });
  // Colours 16 to 255: only their low four bits reach the file.
  const Picture high = picture(320, 200, [](int x, int y) { return 16 + (x + 5 * y) % 240; });

  test_support::TempFolder folder;
  write_gif(folder, "full.gif", stripes());
  write_gif(folder, "small.gif", small);
  write_gif(folder, "large.gif", large);
  write_gif(folder, "high.gif", high);

  const struct {
    const char* names[3];
    Picture pictures[3];
  } cases[] = {
      {{"full.gif", "small.gif", "small.gif"}, {stripes(), small, small}},
      {{"large.gif", "high.gif", "small.gif"}, {large, high, small}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.names[0]);
    const test_support::ProgramRun run = run_tarvo(folder, answers("", "", c.names[0], c.names[1], c.names[2]));
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    expect_moving_dat(folder.read("MOVING.DAT"), moving_dat_of(screen_after(c.pictures[0]), screen_after(c.pictures[1]),
                                                               screen_after(c.pictures[2])));
  }
  // The model's view of the large picture: columns 0 to 319 of rows 0 to 199, nothing else.
  const gif_test::Window screen = screen_after(large);
  EXPECT_EQ(screen[320 * 199 + 319], large.pixels[400 * 199 + 319]);
}

TEST(TarvoProgram, PicturesTheGameShowsOtherwiseAreWarnedAboutAndBuiltAllTheSame) {
  const Picture small = picture(100, 50, [](int x, int y) { return (x + y) % 15 + 1; });
  const Picture high = picture(320, 200, [](int x, int y) { return 16 + (x + 5 * y) % 240; });
  test_support::TempFolder folder;
  folder.write("grey.gif", gif_bytes(stripes(), true));  // a grey ramp where the sheet's colours belong
  write_gif(folder, "high.gif", high);
  write_gif(folder, "small.gif", small);

  const test_support::ProgramRun run = run_tarvo(folder, answers("", "", "grey.gif", "high.gif", "small.gif"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(
      run.out,
      session("", "", "grey.gif", "high.gif", "small.gif",
              "Warning: colour 1 of 'grey.gif' is #000000, the target's colour 1 is #F3F3F3; 14 other colours differ.\n"
              "Warning: 64000 pixels of 'high.gif' use colour numbers above 15; only their low four bits are kept.\n"
              "Warning: 'small.gif' is 100 x 50, the target's size is 320 x 200.\n"));
  // Not a byte of the file changes for the warnings.
  expect_moving_dat(folder.read("MOVING.DAT"),
                    moving_dat_of(screen_after(stripes()), screen_after(high), screen_after(small)));
}

TEST(TarvoProgram, AnExistingMovingDatOfAnyLengthIsReplaced) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", diagonal());
  for (std::size_t old_length : {std::size_t{5}, std::size_t{96000}, std::size_t{100000}}) {
    folder.write("MOVING.DAT", std::string(old_length, '\x55'));
    const test_support::ProgramRun run = run_tarvo(folder, answers("", "", "a.gif", "a.gif", "none.gif"));
    EXPECT_EQ(run.status, 0);
    const gif_test::Window screen = screen_after(diagonal());
    expect_moving_dat(folder.read("MOVING.DAT"), moving_dat_of(screen, screen, blank_screen()));
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"MOVING.DAT", "a.gif"}));  // no temporary file left
  }
}

TEST(TarvoProgram, PrefixesAreJoinedToTheNamesExactlyAsTyped) {
  test_support::TempFolder folder;
  write_gif(folder, "pica.gif", stripes());
  write_gif(folder, "picb,c.gif", checks());
  // "out" names no folder: the file is outMOVING.DAT here. The picture names
  // join the load prefix the same way; a quoted answer may hold a comma.
  const test_support::ProgramRun run = run_tarvo(folder, answers("out", "pic", "a.gif", "\"b,c.gif\"", "a.gif"));
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, session("out", "pic", "a.gif", "\"b,c.gif\"", "a.gif"));
  const gif_test::Window screen = screen_after(stripes());
  expect_moving_dat(folder.read("outMOVING.DAT"), moving_dat_of(screen, screen_after(checks()), screen));
  EXPECT_EQ(folder.names(), (std::vector<std::string>{"outMOVING.DAT", "pica.gif", "picb,c.gif"}));
}

TEST(TarvoProgram, AnAnswerWithACommaIsAskedAgain) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  const test_support::ProgramRun run = run_tarvo(folder, "C:\\A,B\n\n\nx\"y\"z\na.gif\na.gif\na.gif\n\n");
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.out, std::string(title_line) +
                         "\nSave-path: C:\\A,B\nRedo from start\nSave-path: \nLoad-Path: \n"
                         ".dat file(? .dat): Moving.dat\nGif-file to load: x\"y\"z\n"
                         "Gif-file to load 2: a.gif\nGif-file to load 3: a.gif\n\a" +
                         std::string(title_line) +
                         "Picture 1 'x\"y\"z' was not loaded (file not found); its block is blank.\n");
}

TEST(TarvoProgram, AnUnwritableSaveFolderKeepsEverythingAndEndsWithStatusOne) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  folder.write("MOVING.DAT", "old");
  folder.write("file.txt", "not a folder");
  for (const std::string save : {"nodir/", "file.txt\\"}) {
    SCOPED_TRACE(save);
    const test_support::ProgramRun run = run_tarvo(folder, answers(save, "", "a.gif", "a.gif", "a.gif"));
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, "tarvo: can't write '" + save + "MOVING.DAT': path not found\n");
    // The dialogue, then nothing: no bell, no wait for a key, no closing title line.
    EXPECT_TRUE(run.out.ends_with("Gif-file to load 3: a.gif\n")) << run.out;
    EXPECT_EQ(folder.read("MOVING.DAT"), "old");
    EXPECT_EQ(folder.names(), (std::vector<std::string>{"MOVING.DAT", "a.gif", "file.txt"}));
  }
}

// Typed names and paths reach the screen and the error report with their
// control characters escaped.
TEST(TarvoProgram, TypedNamesWithControlCharactersAreShownEscaped) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  const std::string odd = "\x1b]2;owned\x07\x1b[2J", shown = "\\033]2;owned\\007\\033[2J";
  const test_support::ProgramRun missing = run_tarvo(folder, answers("", "", "a.gif", odd + ".gif", "a.gif"));
  EXPECT_EQ(missing.status, 0);
  const std::string warning = "Picture 2 '" + shown + ".gif' was not loaded (file not found); its block is blank.\n";
  EXPECT_EQ(missing.out, session("", "", "a.gif", shown + ".gif", "a.gif", warning));

  const test_support::ProgramRun unwritable = run_tarvo(folder, answers(odd + "/", "", "a.gif", "a.gif", "a.gif"));
  EXPECT_EQ(unwritable.status, 1);
  EXPECT_EQ(unwritable.err, "tarvo: can't write '" + shown + "/MOVING.DAT': path not found\n");
  // A picture of another size is named escaped in its warning.
  write_gif(folder, odd + ".gif", picture(100, 50, [](int x, int y) { return (x + y) % 15 + 1; }));
  const test_support::ProgramRun warned = run_tarvo(folder, answers("", "", "a.gif", odd + ".gif", "a.gif"));
  EXPECT_EQ(warned.status, 0);
  EXPECT_NE(warned.out.find("Warning: '" + shown + ".gif' is 100 x 50, the target's size is 320 x 200.\n"),
            std::string::npos)
      << warned.out;
  for (const std::string& text : {missing.out, missing.err, unwritable.out, unwritable.err, warned.out}) {
    EXPECT_EQ(text.find('\x1b'), std::string::npos) << text;
  }
}

TEST(TarvoProgram, InputEndingAtAPromptWritesNothing) {
  const std::pair<std::string, std::string> cases[] = {
      {"", "Save-path: "},
      {"\n", "Load-Path: "},
      {"\n\n", "Gif-file to load: "},
      {"\n\na.gif\n", "Gif-file to load 2: "},
      {"\n\na.gif\na.gif\n", "Gif-file to load 3: "},
  };
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  for (const auto& [input, prompt] : cases) {
    SCOPED_TRACE(prompt);
    const test_support::ProgramRun run = run_tarvo(folder, input);
    EXPECT_EQ(run.status, 1);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.err, "tarvo: input ended before the answer to \"" + prompt + "\"\n");
    EXPECT_TRUE(run.out.ends_with(prompt + "\n")) << run.out;  // the open line is ended
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.gif"});
  }
}

TEST(TarvoProgram, InputEndingAtTheClosingWaitCountsAsTheKey) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  // A last line without its line end still counts, then nothing is left for the key.
  const test_support::ProgramRun run = run_tarvo(folder, "\n\na.gif\na.gif\na.gif");
  EXPECT_EQ(run.status, 0);
  EXPECT_FALSE(run.timed_out);
  EXPECT_EQ(run.out, session("", "", "a.gif", "a.gif", "a.gif"));
  EXPECT_EQ(folder.read("MOVING.DAT").size(), 96000u);
}

TEST(TarvoInATerminal, TheClosingWaitTakesAKeyWithoutEnterAndGivesTheTerminalBack) {
  // A plain key, then Ctrl+C: either ends the wait once MOVING.DAT is complete.
  for (std::string_view key : {"q", "\x03"}) {
    test_support::TempFolder folder;
    write_gif(folder, "a.gif", stripes());
    test_support::TerminalSession session(tarvo_binary, folder.path());
    ASSERT_TRUE(session.wait_for("Save-path: "));
    session.type("\r\r");
    for (const char* prompt : {"Gif-file to load: ", "Gif-file to load 2: ", "Gif-file to load 3: "}) {
      ASSERT_TRUE(session.wait_for(prompt));
      session.type("a.gif\r");
    }
    ASSERT_TRUE(session.wait_for("\a"));
    ASSERT_TRUE(test_support::eventually([&] { return !(session.modes().c_lflag & (ECHO | ICANON)); }));
    EXPECT_EQ(folder.read("MOVING.DAT").size(), 96000u);  // in place before the key
    session.type(key);
    EXPECT_EQ(session.finish(), 0);
    EXPECT_TRUE(test_support::line_mode(session.modes()));
    // After the bell the picture view is left (normal screen, cursor shown) and the title comes back.
    const std::size_t bell = session.output().rfind('\a');
    EXPECT_NE(session.output().find("\x1b[?25h\x1b[?1049l\x1b[H\x1b[2J" + std::string(title_line.substr(0, 34)), bell),
              std::string::npos);
  }
}

TEST(TarvoInATerminal, CtrlCAtAPromptEndsTheRunBeforeAnythingIsWritten) {
  test_support::TempFolder folder;
  test_support::TerminalSession session(tarvo_binary, folder.path());
  ASSERT_TRUE(session.wait_for("Save-path: "));
  session.type("\r\r");
  ASSERT_TRUE(session.wait_for("Gif-file to load: "));
  session.type("\x03");
  EXPECT_EQ(session.finish(), 130);
  EXPECT_NE(session.output().find("*Break* in tarvo"), std::string::npos) << session.output();
  EXPECT_TRUE(test_support::line_mode(session.modes()));
  EXPECT_TRUE(folder.names().empty());
}

// Run as an unprivileged user: a MOVING.DAT they may not write is refused as
// a plain write would be; a link to the game's MOVING.DAT writes the game's
// file; a MOVING.DAT with a second name keeps both names.
TEST(TarvoProgram, MovingDatIsWrittenWhereAPlainWriteMayAndRefusedElsewhere) {
  test_support::TempFolder folder;
  write_gif(folder, "a.gif", stripes());
  const std::string expected = moving_dat_of(screen_after(stripes()), screen_after(stripes()), screen_after(stripes()));
  test_support::open_to_everyone(folder.path());
  for (const char* sub : {"ro", "link", "game", "linked"}) std::filesystem::create_directory(folder / sub);
  folder.write("ro/MOVING.DAT", "old");
  ::chmod((folder / "ro/MOVING.DAT").c_str(), 0444);
  folder.write("game/MOVING.DAT", "old");
  std::filesystem::create_symlink("../game/MOVING.DAT", folder / "link/MOVING.DAT");
  folder.write("linked/MOVING.DAT", "old");
  std::filesystem::create_hard_link(folder / "linked/MOVING.DAT", folder / "linked/SPRITES.DAT");
  if (test_support::running_as_root()) {
    for (const char* path : {"ro", "ro/MOVING.DAT", "link", "game", "game/MOVING.DAT", "linked", "linked/MOVING.DAT"}) {
      (void)::chown((folder / path).c_str(), test_support::nobody, test_support::nobody);
    }
  }
  const struct {
    const char* save;
    const char* error;    // nullptr: written
    const char* written;  // the file that holds the blocks afterwards
  } cases[] = {
      {"ro/", "access denied", nullptr},
      {"link/", nullptr, "game/MOVING.DAT"},
      {"linked/", nullptr, "linked/SPRITES.DAT"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.save);
    test_support::ProgramOptions options;
    options.input = answers(c.save, "", "a.gif", "a.gif", "a.gif");
    options.working_directory = folder.path();
    const test_support::ProgramRun run = test_support::run_unprivileged(tarvo_binary, options);
    if (c.error != nullptr) {
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.err, "tarvo: can't write '" + std::string(c.save) + "MOVING.DAT': " + c.error + "\n");
      EXPECT_EQ(folder.read(std::string(c.save) + "MOVING.DAT"), "old");
    } else {
      EXPECT_EQ(run.status, 0);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(folder.read(c.written), expected);
    }
  }
  EXPECT_TRUE(std::filesystem::is_symlink(folder / "link/MOVING.DAT"));
  EXPECT_EQ(folder.read("linked/MOVING.DAT"), expected);
  EXPECT_EQ(folder.names("game"), std::vector<std::string>{"MOVING.DAT"});
  EXPECT_EQ(folder.names("linked"), (std::vector<std::string>{"MOVING.DAT", "SPRITES.DAT"}));
}

}  // namespace
