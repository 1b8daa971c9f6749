// SPDX-License-Identifier: MIT
#include "terminal/terminal_preview.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "terminal/picture_frames.h"

namespace terminal {
namespace {

constexpr std::size_t picture_pixels = std::size_t{picture_width} * picture_height;

// Set by the SIGWINCH handler, taken by the next picture_changed or flush.
// A signal handler can only reach a flag like this one.
volatile std::sig_atomic_t resize_pending = 0;
struct sigaction previous_winch_action {};

void note_resize(int signal_number) {
  resize_pending = 1;
  // Keep whatever else wanted to hear about resizes (a line editor, say).
  if (!(previous_winch_action.sa_flags & SA_SIGINFO) && previous_winch_action.sa_handler != SIG_DFL &&
      previous_winch_action.sa_handler != SIG_IGN && previous_winch_action.sa_handler != nullptr) {
    previous_winch_action.sa_handler(signal_number);
  }
}

void append_cursor_to(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

// Where a frame goes in the window and what it showed.
struct Placement {
  PictureFit area;    // the cells the picture is fitted to
  ImageSize image{};  // for sixel and kitty: the image's own pixel size
  friend bool operator==(const Placement&, const Placement&) = default;
};

struct TerminalPreview::Shown {
  bool valid = false;  // false until the first frame after entering
  Placement placement{};
  std::array<uint8_t, picture_pixels> pixels{};
  std::array<platform::vga::DacRegister, 256> dac{};
  std::array<Rgb, 256> palette{};
};

TerminalPreview::Options TerminalPreview::from_environment() {
  Options options;
  options.fd = STDOUT_FILENO;
  options.enabled = preview_wanted(isatty(STDOUT_FILENO) == 1, std::getenv("TERM"), std::getenv("QUARZINE_NO_PREVIEW"));
  if (options.enabled) {
    options.environment = process_environment();
    // Processor time is at most the time the run has taken: never more than it.
    timespec used{};
    if (clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &used) == 0) {
      options.run_before = std::chrono::duration_cast<Clock::duration>(std::chrono::seconds(used.tv_sec) +
                                                                       std::chrono::nanoseconds(used.tv_nsec));
    }
  }
  return options;
}

TerminalPreview::TerminalPreview(const platform::vga::VgaAdapter& vga, Options options)
    : vga_(vga), options_(std::move(options)) {
  if (!options_.enabled) return;
  capabilities_ = detect_capabilities(options_.environment);
  shown_ = std::make_unique<Shown>();
  origin_ = now() - options_.run_before;
}

TerminalPreview::~TerminalPreview() { leave(); }

void TerminalPreview::enter() {
  if (!options_.enabled || showing_) return;
  showing_ = true;
  dirty_ = true;
  shown_->valid = false;  // the first frame clears the screen
  // The screen has only just been cleared: a frame now would show nothing.
  next_frame_ = now() + frame_interval;
  if (options_.watch_resize) {
    struct sigaction action {};
    action.sa_handler = note_resize;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGWINCH, &action, &previous_winch_action);
  }
  write_out("\x1b[?1049h\x1b[?25l\x1b[0m\x1b[2J");
}

void TerminalPreview::leave() {
  if (!showing_) return;
  showing_ = false;
  if (options_.watch_resize) sigaction(SIGWINCH, &previous_winch_action, nullptr);
  if (capabilities_.pixels == PixelMode::kitty) write_out("\x1b_Ga=d\x1b\\");
  write_out(restore_sequence);
}

void TerminalPreview::picture_changed() {
  if (!showing_) return;
  dirty_ = true;
  const Clock::time_point started = now();
  if (started < next_frame_) return;
  draw_from(started, during_step);
}

void TerminalPreview::flush() {
  if (!showing_) return;
  if (!dirty_ && !resize_pending) return;
  draw_from(now(), step_end);
}

void TerminalPreview::show_now() {
  if (!showing_) return;
  if (!dirty_ && !resize_pending) return;
  draw_counted(now(), one_colour(std::span<const uint8_t>(vga_.linear.data(), picture_pixels)) ? 1 : 0);
}

TerminalPreview::Clock::time_point TerminalPreview::now() const {
  return options_.clock ? options_.clock() : Clock::now();
}

bool TerminalPreview::affordable(Clock::time_point at, Share share, Clock::duration guess) const {
  const Clock::duration other = (at - origin_) - drawing_;
  return (drawing_ + guess) * share.other <= other * share.drawing;
}

void TerminalPreview::draw_from(Clock::time_point started, Share share) {
  const std::size_t kind = one_colour(std::span<const uint8_t>(vga_.linear.data(), picture_pixels)) ? 1 : 0;
  if (!affordable(started, share, last_cost_[kind])) {
    // Not before the run has done enough else; the change stays noted.
    next_frame_ =
        std::max(next_frame_, origin_ + drawing_ + (drawing_ + last_cost_[kind]) * share.other / share.drawing);
    return;
  }
  draw_counted(started, kind);
}

void TerminalPreview::draw_counted(Clock::time_point started, std::size_t kind) {
  const bool drew = draw();
  const Clock::time_point finished = now();
  const Clock::duration cost = finished - started;
  drawing_ += cost;
  if (drew) last_cost_[kind] = cost;
  next_frame_ = finished + std::max(frame_interval, cost * wait_per_draw_time);
}

WindowSize TerminalPreview::current_window_size() const {
  if (options_.window_size) return options_.window_size();
  WindowSize size;
  winsize ws{};
  if (ioctl(options_.fd, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0 && ws.ws_row > 0) {
    size.columns = ws.ws_col;
    size.rows = ws.ws_row;
    size.width_px = ws.ws_xpixel;
    size.height_px = ws.ws_ypixel;
  }
  return size;
}

bool TerminalPreview::draw() {
  resize_pending = 0;
  dirty_ = false;
  if (write_failed_) return false;

  WindowSize window = current_window_size();
  int pane_left = 0;
  if (options_.panes > 1) {
    const int columns = std::max(1, window.columns / options_.panes);
    pane_left = columns * options_.pane;
    if (window.width_px > 0) window.width_px = window.width_px * columns / window.columns;
    window.columns = columns;
  }
  const bool pixels = capabilities_.pixels != PixelMode::symbols;
  // Pixel graphics that reach the last row would scroll the screen.
  const int usable_rows = pixels ? window.rows - 1 : window.rows;
  Placement placement{fit_picture(window, usable_rows)};
  placement.area.left += pane_left;
  const PictureFit& area = placement.area;
  if (capabilities_.pixels == PixelMode::kitty) {
    // The terminal scales the image onto the fitted cells.
    placement.image = image_size_within(area.columns * area.cell_width_px, area.rows * area.cell_height_px);
  } else if (capabilities_.pixels == PixelMode::sixels) {
    // Sixels show at their own size: centred on the cells they cover.
    const int columns = std::max(window.columns, 1), rows = std::clamp(usable_rows, 1, std::max(window.rows, 1));
    placement.image = image_size_within(columns * area.cell_width_px, rows * area.cell_height_px);
    placement.area.columns = std::min(columns, (placement.image.width + area.cell_width_px - 1) / area.cell_width_px);
    placement.area.rows = std::min(rows, (placement.image.height + area.cell_height_px - 1) / area.cell_height_px);
    placement.area.left = (columns - placement.area.columns) / 2 + pane_left;
    placement.area.top = (rows - placement.area.rows) / 2;
  }

  Shown& shown = *shown_;
  const bool same_place = shown.valid && placement == shown.placement;
  if (same_place && std::memcmp(shown.pixels.data(), vga_.linear.data(), picture_pixels) == 0 &&
      shown.dac == vga_.dac) {
    return false;  // the terminal shows this picture already
  }
  std::memcpy(shown.pixels.data(), vga_.linear.data(), picture_pixels);
  shown.dac = vga_.dac;
  shown.placement = placement;
  shown.valid = true;
  for (std::size_t k = 0; k < shown.palette.size(); ++k) {
    const platform::vga::DacRegister& colour = shown.dac[k];
    shown.palette[k] = {dac_level_to_8bit(colour.red), dac_level_to_8bit(colour.green), dac_level_to_8bit(colour.blue)};
  }
  const IndexedPicture picture{std::span<const uint8_t, picture_pixels>(shown.pixels), shown.palette};

  std::string out = "\x1b[?2026h";  // synchronised update: no tearing where supported
  // Only pane 0 clears the screen and drops the kitty images, so it is drawn first.
  if (!same_place && options_.pane == 0) out += "\x1b[0m\x1b[2J";
  const PictureFit& at = placement.area;
  switch (capabilities_.pixels) {
    case PixelMode::kitty:
      if (options_.pane == 0) out += "\x1b_Ga=d\x1b\\";  // drop the previous frame's image
      append_cursor_to(out, at.top, at.left);
      if (!append_kitty_frame(out, picture, placement.image, at.columns, at.rows)) shown.valid = false;
      break;
    case PixelMode::sixels:
      append_cursor_to(out, at.top, at.left);
      append_sixel_frame(out, picture, placement.image);
      break;
    case PixelMode::symbols:
      append_symbol_frame(out, picture, at, capabilities_.colours);
      break;
  }
  out += "\x1b[0m\x1b[?2026l";
  write_out(out);
  ++frames_;
  return true;
}

void TerminalPreview::write_out(std::string_view bytes) {
  while (!bytes.empty() && !write_failed_) {
    const ssize_t written = ::write(options_.fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else if (written < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal left non-blocking by another program is only slow, as the console treats it.
      pollfd ready{options_.fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) write_failed_ = true;
    } else {
      // A terminal that takes no more output ends the view, never the conversion.
      write_failed_ = true;
    }
  }
}

}  // namespace terminal
