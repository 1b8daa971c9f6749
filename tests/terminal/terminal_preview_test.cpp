// SPDX-License-Identifier: MIT
#include "terminal/terminal_preview.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <memory>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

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
  std::unique_ptr<platform::vga::VgaAdapter> vga = std::make_unique<platform::vga::VgaAdapter>();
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

  // A pixel changes, as a decode or a writer changes them, and the view hears of it.
  void change(TerminalPreview& preview) {
    vga->linear[static_cast<std::size_t>(changes++ % 64000)] ^= 1;
    preview.picture_changed();
  }
  int changes = 0;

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
  for (int row = 0; row < 200; ++row) change(preview);  // a decode within one instant
  EXPECT_EQ(preview.frames_drawn(), 0u) << "the screen was only just cleared: the first frame waits an interval";
  now += 34ms;
  change(preview);
  EXPECT_EQ(preview.frames_drawn(), 1u);
  now += 20ms;
  change(preview);
  EXPECT_EQ(preview.frames_drawn(), 1u) << "too soon for the next frame";
  now += 14ms;
  change(preview);
  EXPECT_EQ(preview.frames_drawn(), 2u);
  change(preview);
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "a flush shows the last change at once";
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "nothing new to show";
}

TEST_F(Preview, ASlowFrameSpacesOutTheNextSoDrawingTakesATenthOfTheTime) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  now += 300ms;      // the dialogue and the start of a decode
  draw_cost = 30ms;  // a slow build or a slow terminal
  change(preview);
  ASSERT_EQ(preview.frames_drawn(), 1u);
  now += 200ms;
  change(preview);
  EXPECT_EQ(preview.frames_drawn(), 1u) << "30 ms of drawing buys 270 ms of conversion";
  now += 70ms;
  change(preview);
  EXPECT_EQ(preview.frames_drawn(), 2u);
  change(preview);
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "the end of a step is still shown at once";
  draw_cost = {};
  now += 300ms;
  change(preview);
  now += 34ms;
  change(preview);
  EXPECT_EQ(preview.frames_drawn(), 5u) << "fast frames go back to 30 a second";
}

// Not even the frame at the end of a step may take drawing past a quarter of
// the rest of the run (start-up before the view included), nor a frame
// during a step past a fifth.
TEST_F(Preview, NoFrameTakesDrawingPastItsShareOfTheRestOfTheRun) {
  TerminalPreview::Options o = options();
  o.run_before = 10ms;  // start-up and dialogue before the view was made
  TerminalPreview preview(*vga, o);
  const auto started = TerminalPreview::Clock::time_point{} - 10ms;
  preview.enter();
  draw_cost = 6ms;
  now += 2ms;
  change(preview);
  preview.flush();
  ASSERT_EQ(preview.frames_drawn(), 1u) << "6 ms of drawing against 12 ms of run";
  change(preview);
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 1u) << "12 ms against 12: too much, the change waits";
  now += 40ms;
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 2u) << "12 ms against 52: the waiting change is shown";

  // Changes every millisecond, frames of 6 ms still: each frame during the
  // step leaves drawing within a fifth of the rest...
  unsigned frames = preview.frames_drawn();
  for (int ms = 0; ms < 2000; ++ms) {
    now += 1ms;
    change(preview);
    if (preview.frames_drawn() == frames) continue;
    frames = preview.frames_drawn();
    const auto drawing = 6ms * static_cast<int>(frames);
    ASSERT_LE(drawing * 5, (now - started) - drawing) << "after " << ms << " ms";
  }
  const unsigned during = preview.frames_drawn();
  EXPECT_GE(during, 20u) << "and still show the step, a frame every 100 ms";
  // ...and with a step ending every 10 ms, within a quarter.
  for (int ms = 0; ms < 2000; ++ms) {
    now += 1ms;
    change(preview);
    if (ms % 10 == 9) preview.flush();
    if (preview.frames_drawn() == frames) continue;
    frames = preview.frames_drawn();
    const auto drawing = 6ms * static_cast<int>(frames);
    ASSERT_LE(drawing * 4, (now - started) - drawing) << "after " << ms << " ms";
  }
  EXPECT_GT(preview.frames_drawn(), 2 * during) << "the ends of steps get the larger share";
}

// Before a wait for a key the user looks at the screen: the picture is drawn
// however much drawing has cost, and not again while nothing changed.
TEST_F(Preview, BeforeAWaitThePictureIsShownWhateverDrawingCost) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  draw_cost = 50ms;
  now += 200ms;
  change(preview);
  preview.flush();
  ASSERT_EQ(preview.frames_drawn(), 1u);
  change(preview);
  preview.flush();
  ASSERT_EQ(preview.frames_drawn(), 1u) << "100 ms of drawing against 200 ms of run: too much";
  preview.show_now();
  EXPECT_EQ(preview.frames_drawn(), 2u);
  preview.show_now();
  EXPECT_EQ(preview.frames_drawn(), 2u) << "the terminal shows it already";
}

// A writer leaves the screen in its mark colour: that frame is cheap and is
// guessed as such, so it is shown even when a picture's frame would not fit.
TEST_F(Preview, TheOneColourScreenAWriterLeavesIsShownWhereAPictureWouldNotFit) {
  TerminalPreview::Options o = options();
  o.run_before = 30ms;
  TerminalPreview preview(*vga, o);
  preview.enter();
  draw_cost = 6ms;
  change(preview);
  preview.flush();
  ASSERT_EQ(preview.frames_drawn(), 1u);
  change(preview);
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 1u) << "another 6 ms picture frame would not fit a quarter of 30 ms";
  draw_cost = 100us;
  vga->linear.fill(2);
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 2u) << "the marked screen, guessed at what one-colour frames cost: nothing yet";
  vga->linear[7] = 5;
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 2u) << "a picture again is guessed at 6 ms";
}

TEST_F(Preview, FramesAreMadeOnlyWhenTheScreenChanged) {
  TerminalPreview preview(*vga, options());
  preview.enter();
  preview.flush();
  ASSERT_EQ(preview.frames_drawn(), 1u);
  output();

  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 1u) << "told of a change that left every pixel as it was";
  EXPECT_EQ(output(), "") << "and nothing written";

  vga->linear[5] = 9;
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 2u) << "a pixel changed";

  vga->linear[5] = 0;
  preview.picture_changed();
  vga->linear[5] = 9;
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 2u) << "changed and changed back before the frame";

  vga->dac[9] = {1, 2, 3};
  preview.picture_changed();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "a colour of the picture changed";

  now += 1s;
  preview.picture_changed();
  EXPECT_EQ(preview.frames_drawn(), 3u) << "a due frame with nothing new is not made either";

  std::raise(SIGWINCH);  // the same size again
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 3u);
  window = {60, 20};
  std::raise(SIGWINCH);
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 4u) << "a new size places the picture anew";

  preview.leave();
  preview.enter();
  preview.flush();
  EXPECT_EQ(preview.frames_drawn(), 5u) << "entering again clears the screen, so the picture is drawn again";
}

// The width and height in a PNG's header, from the first kitty chunk's base64.
std::pair<int, int> kitty_png_size(std::string_view frame) {
  constexpr std::string_view digits = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  const std::size_t data = frame.find(';', frame.find("\x1b_Ga=T")) + 1;
  std::vector<uint8_t> bytes;
  for (std::size_t i = data; i + 4 <= data + 32; i += 4) {
    uint32_t v = 0;
    for (std::size_t k = 0; k < 4; ++k) v = (v << 6) | static_cast<uint32_t>(digits.find(frame[i + k]));
    for (int shift : {16, 8, 0}) bytes.push_back(static_cast<uint8_t>(v >> shift));
  }
  const auto be32 = [&](std::size_t at) {
    return (bytes[at] << 24) | (bytes[at + 1] << 16) | (bytes[at + 2] << 8) | bytes[at + 3];
  };
  return {be32(16), be32(20)};
}

// Image protocols get the picture at its own 320 x 200, or at the pixel size
// of the cells it covers when that is smaller: never an upscaled copy.
TEST_F(Preview, ImageProtocolsGetThePictureAtItsOwnSizeOrLess) {
  const struct {
    const char* term;
    terminal::WindowSize window;
    std::string size;       // "320x200": the image handed over
    std::string placement;  // kitty: the cells it is scaled onto; sixel: where it starts
  } cases[] = {
      {"TERM=xterm-kitty", {100, 40, 1000, 800}, "320x200", "c=100,r=38"},
      {"TERM=xterm-kitty", {200, 60, 2000, 1200}, "320x200", "c=157,r=59"},
      {"TERM=xterm-kitty", {80, 24, 0, 0}, "320x200", "c=61,r=23"},  // no pixel size: cells of 10 x 20
      {"TERM=xterm-kitty", {40, 12, 200, 120}, "145x110", "c=29,r=11"},
      {"TERM=foot", {100, 40, 1000, 800}, "320x200", "\x1b[15;35H"},  // 32 x 10 cells, centred
      {"TERM=foot", {200, 60, 2000, 1200}, "320x200", "\x1b[25;85H"},
      {"TERM=foot", {40, 12, 200, 120}, "200x110", "\x1b[1;1H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.term) + " " + std::to_string(c.window.columns) + "x" + std::to_string(c.window.rows));
    window = c.window;
    TerminalPreview preview(*vga, options({c.term}));
    preview.enter();
    preview.flush();
    const std::string frame = output();
    ASSERT_EQ(preview.frames_drawn(), 1u);
    EXPECT_NE(frame.find(c.placement), std::string::npos);
    if (preview.capabilities().pixels == terminal::PixelMode::kitty) {
      const auto [width, height] = kitty_png_size(frame);
      EXPECT_EQ(std::to_string(width) + "x" + std::to_string(height), c.size);
    } else {
      ASSERT_EQ(preview.capabilities().pixels, terminal::PixelMode::sixels);
      const std::size_t raster = frame.find("q\"1;1;");
      ASSERT_NE(raster, std::string::npos);
      std::string size = frame.substr(raster + 6, frame.find_first_not_of("0123456789;", raster + 6) - raster - 6);
      size[size.find(';')] = 'x';
      EXPECT_EQ(size, c.size);
    }
    preview.leave();
    output();
  }
}

// Every cursor move of a frame, as (row, column), 1-based.
std::vector<std::pair<int, int>> cursor_moves(const std::string& frame) {
  std::vector<std::pair<int, int>> moves;
  for (std::size_t at = frame.find("\x1b["); at != std::string::npos; at = frame.find("\x1b[", at + 1)) {
    int row = 0, column = 0;
    char end = 0;
    if (std::sscanf(frame.c_str() + at + 2, "%d;%d%c", &row, &column, &end) == 3 && end == 'H') {
      moves.emplace_back(row, column);
    }
  }
  return moves;
}

TEST_F(Preview, OddWindowSizesKeepTheFrameInsideTheWindow) {
  vga->linear.fill(3);
  const terminal::WindowSize windows[] = {{1, 1, 0, 0},           {1, 2, 3, 4},       {2, 1, 20, 10},
                                          {500, 300, 5000, 6000}, {3, 200, 30, 4000}, {400, 2, 4000, 40}};
  for (const char* term : {"TERM=xterm-256color", "TERM=foot", "TERM=xterm-kitty"}) {
    for (const terminal::WindowSize& w : windows) {
      SCOPED_TRACE(std::string(term) + " " + std::to_string(w.columns) + "x" + std::to_string(w.rows));
      window = w;
      TerminalPreview preview(*vga, options({term}));
      preview.enter();
      preview.flush();
      const std::string frame = output();
      EXPECT_EQ(preview.frames_drawn(), 1u);
      const auto moves = cursor_moves(frame);
      ASSERT_FALSE(moves.empty());
      for (const auto& [row, column] : moves) {
        EXPECT_GE(row, 1);
        EXPECT_LE(row, std::max(w.rows - (preview.capabilities().pixels == terminal::PixelMode::symbols ? 0 : 1), 1));
        EXPECT_GE(column, 1);
        EXPECT_LE(column, w.columns);
      }
      preview.leave();
      output();
    }
  }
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

// A terminal left non-blocking by another program (they share the open file)
// only makes a full pipe wait: the frame and the way back arrive whole.
TEST_F(Preview, ANonBlockingTerminalThatIsSlowGetsEveryByte) {
  int pipe_ends[2];
  ASSERT_EQ(pipe(pipe_ends), 0);
  ASSERT_EQ(fcntl(pipe_ends[1], F_SETFL, O_NONBLOCK), 0);
  const std::string filler(static_cast<std::size_t>(fcntl(pipe_ends[1], F_GETPIPE_SZ)), 'x');
  ASSERT_EQ(::write(pipe_ends[1], filler.data(), filler.size()), static_cast<ssize_t>(filler.size()));
  std::string received;
  std::thread reader([&] {
    std::this_thread::sleep_for(50ms);
    char buffer[4096];
    ssize_t got;
    while ((got = ::read(pipe_ends[0], buffer, sizeof buffer)) > 0)
      received.append(buffer, static_cast<std::size_t>(got));
  });
  TerminalPreview::Options o = options();
  o.fd = pipe_ends[1];
  {
    TerminalPreview preview(*vga, o);
    preview.enter();
    now += 1s;
    vga->linear[0] = 1;
    preview.picture_changed();
    preview.leave();
    EXPECT_EQ(preview.frames_drawn(), 1u);
  }
  ::close(pipe_ends[1]);
  reader.join();
  ::close(pipe_ends[0]);
  EXPECT_EQ(received.substr(0, filler.size()), filler);
  EXPECT_NE(received.find("\x1b[?2026l"), std::string::npos) << "the whole frame";
  EXPECT_TRUE(received.ends_with("\x1b[?1049l")) << "the normal screen back";
}

}  // namespace
