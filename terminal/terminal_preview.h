#pragma once
// Shows the VGA adapter's 320 x 200 linear window in the terminal while the
// graphics screen is on: the alternate screen with the cursor hidden, the
// picture in its current DAC colours, redrawn as it changes at most 30 times
// a second and whenever the window is resized. It only ever reads the
// adapter, so conversions come out the same with or without it.
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "terminal/picture_fit.h"
#include "terminal/terminal_capabilities.h"
#include "platform/dac_levels.h"
#include "platform/vga_adapter.h"

namespace terminal {

// A 6-bit DAC level 0..63 as an 8-bit level 0..255, rounded.
using vga::dac_level_to_8bit;

// What puts the terminal back to its normal screen: attributes reset, cursor
// shown, alternate screen left. Plain bytes, so a signal handler may write them.
constexpr std::string_view restore_sequence = "\x1b[0m\x1b[?25h\x1b[?1049l";

class TerminalPreview final : public vga::DisplayObserver {
 public:
  using Clock = std::chrono::steady_clock;

  struct Options {
    bool enabled = false;
    int fd = 1;                             // where frames are written
    std::vector<std::string> environment;   // "NAME=value", for the terminal's abilities
    std::function<WindowSize()> window_size;  // empty: ask the terminal on `fd`
    std::function<Clock::time_point()> clock;  // empty: the steady clock
    bool watch_resize = true;               // catch SIGWINCH while shown
    // The window split into `panes` equal columns side by side, this view
    // drawing in column `pane` (0..panes-1). Only pane 0 clears the screen,
    // so it is drawn first.
    int pane = 0;
    int panes = 1;
  };

  // Options for this process: enabled on a real terminal (stdout), unless
  // TERM is dumb or unset or QUARZINE_NO_PREVIEW is set.
  static Options from_environment();

  TerminalPreview(const vga::VgaAdapter& vga, Options options);
  ~TerminalPreview() override;
  TerminalPreview(const TerminalPreview&) = delete;
  TerminalPreview& operator=(const TerminalPreview&) = delete;

  // The graphics screen came on: alternate screen, cursor hidden, first frame
  // at the next change or flush.
  void enter();
  // The text screen is back: normal screen, cursor shown.
  void leave();
  // Cheap: notes the change and draws only when a frame is due.
  void picture_changed() override;
  // Draws now if anything changed since the last frame (or the window was resized).
  void flush();

  bool enabled() const { return options_.enabled; }
  bool showing() const { return showing_; }
  unsigned frames_drawn() const { return frames_; }
  const Capabilities& capabilities() const { return capabilities_; }

  static constexpr Clock::duration frame_interval = std::chrono::microseconds(1'000'000 / 30);
  // A frame that is slow to make or to write (a slow build, a slow link) spaces
  // the next ones out, so drawing never takes more than a tenth of the run.
  static constexpr int wait_per_draw_time = 9;

 private:
  struct Renderer;
  // Draws and schedules the next frame after what this one cost.
  void draw_from(Clock::time_point started);
  void draw();
  Clock::time_point now() const;
  void write_out(std::string_view bytes);
  WindowSize current_window_size() const;

  const vga::VgaAdapter& vga_;
  Options options_;
  Capabilities capabilities_;
  std::unique_ptr<Renderer> renderer_;
  bool showing_ = false;
  bool dirty_ = false;        // the picture changed since the last frame
  bool write_failed_ = false;  // the terminal stopped taking output: draw no more
  Clock::time_point next_frame_{};
  unsigned frames_ = 0;
};

}  // namespace terminal
