#include "terminal/terminal_preview.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using terminal::TerminalPreview;
using namespace std::chrono_literals;

constexpr std::string_view frame_start = "\x1b[?2026h";

std::size_t count_of(std::string_view text, std::string_view what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string_view::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A preview that writes into a temporary file, with a clock and a window the test sets.
struct Preview : ::testing::Test {
  std::unique_ptr<vga::VgaAdapter> vga = std::make_unique<vga::VgaAdapter>();
  FILE* file = std::tmpfile();
  TerminalPreview::Clock::time_point now{};
  terminal::WindowSize window{100, 40};
  // How long a frame takes to make: the window is asked for during each draw.
  TerminalPreview::Clock::duration draw_cost{};

  ~Preview() override { std::fclose(file); }

  TerminalPreview::Options options(std::vector<std::string> environment = {"TERM=xterm-256color"}) {
    TerminalPreview::Options o;
    o.enabled = true;
    o.fd = fileno(file);
    o.environment = std::move(environment);
    o.window_size = [this] {
      now += draw_cost;
      return window;
    };
    o.clock = [this] { return now; };
    return o;
  }

  // Everything written since the last call.
  std::string taken = {};
  std::string output() {
    std::string all;
    char buffer[4096];
    std::rewind(file);
    lseek(fileno(file), 0, SEEK_SET);
    ssize_t got;
    while ((got = ::read(fileno(file), buffer, sizeof buffer)) > 0) all.append(buffer, static_cast<std::size_t>(got));
    std::string fresh = all.substr(taken.size());
    taken = all;
    return fresh;
  }
};

TEST(DacLevels, ScaleToEightBitsRounded) {
  const std::pair<uint8_t, uint8_t> levels[] = {{0, 0}, {1, 4}, {21, 85}, {32, 130}, {42, 170}, {62, 251}, {63, 255}};
  for (auto [six, eight] : levels) EXPECT_EQ(terminal::dac_level_to_8bit(six), eight) << int(six);
}

TEST_F(Preview, EntersTheAlternateScreenAndLeavesItWithTheCursorShown) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  const std::string entered = output();
  EXPECT_EQ(entered.rfind("\x1b[?1049h\x1b[?25l", 0), 0u) << "alternate screen, cursor hidden";
  preview.flush();
  EXPECT_EQ(count_of(output(), frame_start), 1u) << "the first frame comes with the first flush";
  preview.leave();
  const std::string left = output();
  EXPECT_NE(left.find(terminal::restore_sequence), std::string::npos);
  EXPECT_FALSE(preview.showing());
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(output(), "") << "nothing is drawn on the text screen";
}

TEST_F(Preview, DrawsAtMostThirtyFramesASecondAndOnceMoreAtTheEndOfAStep) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  for (int row = 0; row < 200; ++row) preview.picture_changed();  // a decode within one instant
  EXPECT_EQ(preview.frames_drawn(), 1u);
  now += 20ms;
  preview.picture_changed();
  EXPECT_EQ(preview.frames_drawn(), 1u) << "too soon for the next frame";
  now += 14ms;
  preview.picture_changed();
  EXPECT_EQ(preview.frames_drawn(), 2u);
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "a flush shows the last change at once";
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "nothing new to show";
}

TEST_F(Preview, ASlowFrameSpacesOutTheNextSoDrawingTakesATenthOfTheTime) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  draw_cost = 30ms;  // a slow build or a slow terminal
  preview.picture_changed();
  ASSERT_EQ(preview.frames_drawn(), 1u);
  now += 200ms;
  preview.picture_changed();
  EXPECT_EQ(preview.frames_drawn(), 1u) << "30 ms of drawing buys 270 ms of conversion";
  now += 70ms;
  preview.picture_changed();
  EXPECT_EQ(preview.frames_drawn(), 2u);
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "the end of a step is still shown at once";
  draw_cost = {};
  now += 300ms;
  preview.picture_changed();
  now += 34ms;
  preview.picture_changed();
  EXPECT_EQ(preview.frames_drawn(), 5u) << "fast frames go back to 30 a second";
}

TEST_F(Preview, RedrawsWhenTheWindowIsResized) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  preview.flush();
  output();
  window = {60, 20};
  std::raise(SIGWINCH);
  preview.flush();
  const std::string frame = output();
  EXPECT_EQ(preview.frames_drawn(), 2u);
  EXPECT_NE(frame.find("\x1b[2J"), std::string::npos) << "a new size clears the old picture";
  // The 60 x 20 window holds 53 x 20 cells, centred from column 4 (1-based).
  EXPECT_NE(frame.find("\x1b[1;4H"), std::string::npos);
  EXPECT_NE(frame.find("\x1b[20;4H"), std::string::npos);
  EXPECT_EQ(frame.find("\x1b[21;"), std::string::npos);
}

TEST_F(Preview, ShowsThePictureInItsDacColours) {
  vga->dac[0] = {0, 0, 0};
  vga->dac[7] = {63, 0, 0};
  vga->linear.fill(7);
  TerminalPreview preview(*vga, options({"TERM=xterm-256color", "COLORTERM=truecolor"}));
  ASSERT_EQ(preview.capabilities().colours, terminal::ColourMode::truecolour);
  preview.enter();
  const auto before = vga->linear;
  const auto dac_before = vga->dac;
  preview.flush();
  const std::string frame = output();
  EXPECT_NE(frame.find("255;0;0"), std::string::npos) << "register 7 is pure red";
  EXPECT_EQ(vga->linear, before) << "the view only reads the adapter";
  EXPECT_EQ(vga->dac, dac_before);
}

TEST_F(Preview, DisabledItWritesNothing) {
  TerminalPreview::Options o = options();
  o.enabled = false;
  {
    TerminalPreview preview(*vga, o);
    preview.enter();
    preview.picture_changed();
    preview.flush();
    preview.leave();
    EXPECT_EQ(preview.frames_drawn(), 0u);
  }
  EXPECT_EQ(output(), "");
}

TEST_F(Preview, GoingAwayWhileShownRestoresTheTerminal) {
  {
    TerminalPreview preview(*vga, options());
    preview.enter();
    preview.flush();
    output();
  }
  EXPECT_NE(output().find(terminal::restore_sequence), std::string::npos);
}

TEST_F(Preview, AClosedTerminalEndsTheViewQuietly) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ::close(pipe_ends[0]);
  std::signal(SIGPIPE, SIG_IGN);
  TerminalPreview::Options o = options();
  o.fd = pipe_ends[1];
  TerminalPreview preview(*vga, o);
  preview.enter();
  preview.flush();
  now += 1s;
  preview.picture_changed();
  preview.leave();
  ::close(pipe_ends[1]);
  SUCCEED() << "no crash, no hang";
}

}  // namespace
