#include "terminal/terminal_preview.h"

#include <chafa.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace terminal {
namespace {

constexpr int picture_width = 320;
constexpr int picture_height = 200;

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

ChafaPixelMode chafa_pixel_mode(PixelMode mode) {
  switch (mode) {
    case PixelMode::sixels: return CHAFA_PIXEL_MODE_SIXELS;
    case PixelMode::kitty: return CHAFA_PIXEL_MODE_KITTY;
    case PixelMode::symbols: break;
  }
  return CHAFA_PIXEL_MODE_SYMBOLS;
}

ChafaCanvasMode chafa_canvas_mode(ColourMode mode) {
  switch (mode) {
    case ColourMode::truecolour: return CHAFA_CANVAS_MODE_TRUECOLOR;
    case ColourMode::indexed_240: return CHAFA_CANVAS_MODE_INDEXED_240;
    case ColourMode::indexed_16: return CHAFA_CANVAS_MODE_INDEXED_16;
    case ColourMode::indexed_8: return CHAFA_CANVAS_MODE_INDEXED_8;
    case ColourMode::foreground_background: break;
  }
  return CHAFA_CANVAS_MODE_FGBG;
}

void append_cursor_to(std::string& out, int row, int column) {
  out += "\x1b[";
  out += std::to_string(row + 1);
  out += ';';
  out += std::to_string(column + 1);
  out += 'H';
}

}  // namespace

// Everything that touches chafa, kept out of the header.
struct TerminalPreview::Renderer {
  ChafaTermInfo* term_info = nullptr;
  ChafaCanvas* canvas = nullptr;
  PictureFit fit{};
  std::vector<uint8_t> rgba = std::vector<uint8_t>(picture_width * picture_height * 4);

  ~Renderer() {
    if (canvas) chafa_canvas_unref(canvas);
    if (term_info) chafa_term_info_unref(term_info);
  }

  void rebuild_canvas(const Capabilities& capabilities, const PictureFit& new_fit) {
    if (canvas) chafa_canvas_unref(canvas);
    fit = new_fit;
    ChafaCanvasConfig* config = chafa_canvas_config_new();
    chafa_canvas_config_set_geometry(config, fit.columns, fit.rows);
    chafa_canvas_config_set_cell_geometry(config, fit.cell_width_px, fit.cell_height_px);
    chafa_canvas_config_set_pixel_mode(config, chafa_pixel_mode(capabilities.pixels));
    chafa_canvas_config_set_canvas_mode(config, chafa_canvas_mode(capabilities.colours));
    ChafaSymbolMap* symbols = chafa_symbol_map_new();
    chafa_symbol_map_add_by_tags(symbols, static_cast<ChafaSymbolTags>(CHAFA_SYMBOL_TAG_BLOCK | CHAFA_SYMBOL_TAG_SPACE));
    chafa_canvas_config_set_symbol_map(config, symbols);
    chafa_symbol_map_unref(symbols);
    canvas = chafa_canvas_new(config);
    chafa_canvas_config_unref(config);
  }
};

TerminalPreview::Options TerminalPreview::from_environment() {
  Options options;
  options.fd = STDOUT_FILENO;
  options.enabled = preview_wanted(isatty(STDOUT_FILENO) == 1, std::getenv("TERM"), std::getenv("QUARZINE_NO_PREVIEW"));
  if (options.enabled) options.environment = process_environment();
  return options;
}

TerminalPreview::TerminalPreview(const vga::VgaAdapter& vga, Options options)
    : vga_(vga), options_(std::move(options)) {
  if (!options_.enabled) return;
  capabilities_ = detect_capabilities(options_.environment);
  renderer_ = std::make_unique<Renderer>();
  std::vector<gchar*> envp;
  for (const std::string& entry : options_.environment) envp.push_back(const_cast<gchar*>(entry.c_str()));
  envp.push_back(nullptr);
  renderer_->term_info = chafa_term_db_detect(chafa_term_db_get_default(), envp.data());
  // One frame is small; worker threads would only cost the conversion.
  chafa_set_n_threads(1);
}

TerminalPreview::~TerminalPreview() { leave(); }

void TerminalPreview::enter() {
  if (!options_.enabled || showing_) return;
  showing_ = true;
  dirty_ = true;
  renderer_->fit = {};  // the first frame clears the screen
  next_frame_ = {};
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
  draw_from(started);
}

void TerminalPreview::flush() {
  if (!showing_) return;
  if (!dirty_ && !resize_pending) return;
  draw_from(now());
}

TerminalPreview::Clock::time_point TerminalPreview::now() const {
  return options_.clock ? options_.clock() : Clock::now();
}

void TerminalPreview::draw_from(Clock::time_point started) {
  draw();
  const Clock::time_point finished = now();
  next_frame_ = finished + std::max(frame_interval, (finished - started) * wait_per_draw_time);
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

void TerminalPreview::draw() {
  resize_pending = 0;
  dirty_ = false;
  if (write_failed_) return;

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
  PictureFit fit = fit_picture(window, pixels ? window.rows - 1 : window.rows);
  fit.left += pane_left;
  std::string out = "\x1b[?2026h";  // synchronised update: no tearing where supported
  if (!renderer_->canvas || !(fit == renderer_->fit)) {
    renderer_->rebuild_canvas(capabilities_, fit);
    if (options_.pane == 0) out += "\x1b[0m\x1b[2J";
  }

  uint8_t* pixel = renderer_->rgba.data();
  for (int offset = 0; offset < picture_width * picture_height; ++offset) {
    const vga::DacRegister& colour = vga_.dac[vga_.linear[static_cast<std::size_t>(offset)]];
    *pixel++ = dac_level_to_8bit(colour.red);
    *pixel++ = dac_level_to_8bit(colour.green);
    *pixel++ = dac_level_to_8bit(colour.blue);
    *pixel++ = 255;
  }
  chafa_canvas_draw_all_pixels(renderer_->canvas, CHAFA_PIXEL_RGBA8_UNASSOCIATED, renderer_->rgba.data(),
                               picture_width, picture_height, picture_width * 4);
  GString* printed = chafa_canvas_print(renderer_->canvas, renderer_->term_info);
  const std::string_view frame(printed->str, printed->len);

  if (pixels) {
    // Drop the previous frame's image; pane 0 drops every pane's, and draws first.
    if (capabilities_.pixels == PixelMode::kitty && options_.pane == 0) out += "\x1b_Ga=d\x1b\\";
    append_cursor_to(out, fit.top, fit.left);
    out += frame;
  } else {
    // Each row of symbols is placed on its own, so nothing ever scrolls.
    std::size_t start = 0;
    for (int row = 0; start <= frame.size() && row < fit.rows; ++row) {
      std::size_t end = frame.find('\n', start);
      if (end == std::string_view::npos) end = frame.size();
      append_cursor_to(out, fit.top + row, fit.left);
      out += frame.substr(start, end - start);
      start = end + 1;
    }
  }
  g_string_free(printed, TRUE);
  out += "\x1b[0m\x1b[?2026l";
  write_out(out);
  ++frames_;
}

void TerminalPreview::write_out(std::string_view bytes) {
  while (!bytes.empty() && !write_failed_) {
    const ssize_t written = ::write(options_.fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
    } else if (written < 0 && errno == EINTR) {
      continue;
    } else {
      // A terminal that takes no more output ends the view, never the conversion.
      write_failed_ = true;
    }
  }
}

}  // namespace terminal
