// SPDX-License-Identifier: MIT
#pragma once
// Shows the VGA adapter's 320 x 200 linear window in the terminal while the
// graphics screen is on: the alternate screen with the cursor hidden, the
// picture in its current DAC colours. A frame is made only when the picture,
// its colours or its place in the window changed since the last one, at most
// 30 times a second, and only while drawing stays a small share of the run.
// It only ever reads the adapter, so conversions come out the same with or
// without it.
#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dac_levels.h"
#include "platform/vga_adapter.h"
#include "terminal/picture_fit.h"
#include "terminal/terminal_capabilities.h"

namespace terminal {

// A 6-bit DAC level 0..63 as an 8-bit level 0..255, rounded.
using platform::vga::dac_level_to_8bit;

// What puts the terminal back to its normal screen: attributes reset, cursor
// shown, alternate screen left. Plain bytes, so a signal handler may write them.
constexpr std::string_view restore_sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

class TerminalPreview final : public platform::vga::DisplayObserver {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    bool enabled = false;
    int fd = 1;                                // where frames are written
    std::vector<std::string> environment;      // "NAME=value", for the terminal's abilities
    std::function<WindowSize()> window_size;   // empty: ask the terminal on `fd`
    std::function<Clock::time_point()> clock;  // empty: the steady clock
    bool watch_resize = true;                  // catch SIGWINCH while shown
    // The window split into `panes` equal columns side by side, this view
    // drawing in column `pane` (0..panes-1). Only pane 0 clears the screen,
    // so it is drawn first.
    int pane = 0;
    int panes = 1;
    // How long the program ran before the view was made (start-up included):
    // run time that frames may take their share of.
    Clock::duration run_before{};
  };

  // Options for this process: enabled on a real terminal (stdout), unless
  // TERM is dumb or unset or QUARZINE_NO_PREVIEW is set; the run so far is
  // the processor time the process has used.
  static Options from_environment();

  TerminalPreview(const platform::vga::VgaAdapter& vga, Options options);
  ~TerminalPreview() override;
  TerminalPreview(const TerminalPreview&) = delete;
  TerminalPreview& operator=(const TerminalPreview&) = delete;

  // The graphics screen came on: alternate screen, cursor hidden; the first
  // frame at the next flush, or at a change a frame interval from now.
  void enter();
  // The text screen is back: normal screen, cursor shown.
  void leave();
  // Cheap: notes the change and draws only when a frame is due.
  void picture_changed() override;
  // The end of a step: draws now if anything changed since the last frame
  // (or the window was resized) and the run can afford it.
  void flush();
  // Before a wait for the user: draws now if anything changed, whatever
  // drawing has cost so far, since the user is about to look at it.
  void show_now();

  bool enabled() const { return options_.enabled; }
  bool showing() const { return showing_; }
  unsigned frames_drawn() const { return frames_; }
  const Capabilities& capabilities() const { return capabilities_; }

  static constexpr Clock::duration frame_interval = std::chrono::microseconds(1'000'000 / 30);
  // A frame that is slow to make or to write (a slow build, a slow link) spaces
  // the next ones out, so frames during a step take at most a tenth of it.
  static constexpr int wait_per_draw_time = 9;
  // No frame at all, not the first and not the one at the end of a step, is
  // made unless all drawing, this frame included, stays within a share of
  // the rest of the run: a fifth for frames during a step, a quarter for the
  // frame that shows a step's end. A frame is guessed to cost what the last
  // one of its kind did; a screen of one colour, as the writers leave it,
  // costs next to nothing, so the end of a writing step is nearly always
  // shown. Frames make a run at most a quarter longer, well within the half
  // that is the most the view may add: what the terminal and the kernel spend
  // on a frame's bytes, and the view's own bookkeeping, are not seen here.
  struct Share {
    int drawing;  // drawing time may be at most drawing / other of the other time
    int other;
  };
  static constexpr Share during_step = {1, 5};
  static constexpr Share step_end = {1, 4};

 private:
  struct Shown;
  // Draws when the run can afford it, and schedules the next frame after what this one cost.
  void draw_from(Clock::time_point started, Share share);
  // Draws, counts what it cost (as a frame of `kind`: 1 one colour, 0 other), and schedules the next frame.
  void draw_counted(Clock::time_point started, std::size_t kind);
  bool affordable(Clock::time_point at, Share share, Clock::duration guess) const;
  // Makes and writes a frame unless the terminal already shows this picture; true when it did.
  bool draw();
  Clock::time_point now() const;
  void write_out(std::string_view bytes);
  WindowSize current_window_size() const;

  const platform::vga::VgaAdapter& vga_;
  Options options_;
  Capabilities capabilities_;
  std::unique_ptr<Shown> shown_;  // what the last frame showed, and where
  bool showing_ = false;
  bool dirty_ = false;          // the picture may have changed since the last frame
  bool write_failed_ = false;   // the terminal stopped taking output: draw no more
  Clock::time_point origin_{};  // when the run began: the view was made `run_before` after it
  Clock::duration drawing_{};   // all time spent making and writing frames
  // What the last frame cost: [0] of a picture, [1] of a screen of one colour.
  std::array<Clock::duration, 2> last_cost_{};
  Clock::time_point next_frame_{};
  unsigned frames_ = 0;
};

}  // namespace terminal
