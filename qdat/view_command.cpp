// SPDX-License-Identifier: MIT
// view: a .DAT file or a picture in the terminal, through the programs' live
// view, until a key is pressed.
#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "encode/target_rows.h"
#include "platform/machine.h"
#include "qdat/commands.h"
#include "qdat/dat_pictures.h"
#include "qdat/output_file.h"
#include "qdat/output_lines.h"
#include "qdat/picture_loading.h"
#include "qdat/quiet_screen.h"
#include "terminal/terminal_console.h"
#include "terminal/terminal_preview.h"

namespace qdat {
namespace {

// Each half must be wide enough for a picture worth looking at.
constexpr int side_by_side_columns = 80;

// One screen to show: the picture's colour numbers and the colours they show in.
using Shown = QuietScreen;

void paint(Shown& shown, const IndexedPicture& picture, const encode::DacColours& colours) {
  shown.surface.set_graphics_mode();
  for (int y = 0; y < picture.height && y < screen::height; ++y) {
    for (int x = 0; x < picture.width && x < screen::width; ++x) shown.surface.set_pixel(x, y, picture.at(x, y));
  }
  for (std::size_t k = 0; k < colours.size(); ++k) shown.machine.vga.dac[k] = colours[k];
}

int window_columns() {
  winsize ws{};
  if (ioctl(STDOUT_FILENO, TIOCGWINSZ, &ws) == 0 && ws.ws_col > 0) return ws.ws_col;
  return 80;
}

// Shows `main` (and `beside` to its right when given and the window is wide
// enough) until a key is pressed; the terminal is given back afterwards.
void show_until_key(const platform::vga::VgaAdapter& main, const platform::vga::VgaAdapter* beside) {
  terminal::TerminalPreview::Options options = terminal::TerminalPreview::from_environment();
  const bool two = beside != nullptr && window_columns() >= 2 * side_by_side_columns;
  if (two) options.panes = 2;
  terminal::TerminalPreview left(main, options);
  options.pane = 1;
  options.watch_resize = false;  // the left view's handler notes resizes for both
  std::unique_ptr<terminal::TerminalPreview> right;
  if (two) right = std::make_unique<terminal::TerminalPreview>(*beside, options);

  terminal::TerminalConsole console;
  console.show_graphics_on(&left);
  console.graphics_mode_changed(true);
  if (right) right->enter();
  // Both sides are drawn before the wait, whatever they cost: the user waits to see them.
  left.show_now();
  if (right) right->show_now();
  (void)console.wait_key();
  if (right) right->leave();
  console.graphics_mode_changed(false);
  console.restore();
}

}  // namespace

int run_view(const ViewOptions& options) {
  std::optional<encode::Target> as;
  if (!options.as.empty() && !(as = target_argument(options.as, "--as"))) return status_usage;

  const InputFile input = read_picture_file(options.file);
  if (!input.ok()) {
    error_line("can't read '" + options.file + "': " + input.error);
    return status_failed;
  }
  const std::vector<uint8_t>& bytes = input.bytes;

  // Everything is loaded before the terminal changes.
  std::vector<std::unique_ptr<Shown>> screens;  // what is shown, one after another
  std::unique_ptr<Shown> own_colours;           // a picture in its own colours, beside the game's view
  if (sniff_format(bytes) == PictureFormat::unknown) {
    const std::optional<encode::Target> target = as ? as : encode::target_of_file_name(options.file);
    if (!target) {
      error_line("'" + options.file +
                 "' is neither a GIF or PNG picture nor named as one of the game's files (--as names its target)");
      return status_failed;
    }
    if (const std::string problem = dat_size_problem(options.file, *target, bytes.size()); !problem.empty()) {
      error_line(problem);
      return status_failed;
    }
    const encode::DacColours colours = encode::target_colours(target->palette_number);
    for (const IndexedPicture& picture : dat_pictures(*target, bytes, false)) {
      screens.push_back(std::make_unique<Shown>());
      paint(*screens.back(), picture, colours);
    }
  } else {
    const encode::Target target = as ? *as : *encode::find_target("MENU.DAT");
    auto loaded_screen = std::make_unique<Shown>();
    const LoadResult loaded = load_picture(loaded_screen->machine, loaded_screen->surface, options.file, target);
    if (!loaded.ok()) {
      error_line("can't load '" + options.file + "': " + loaded.error);
      return status_failed;
    }
    if (!loaded.picture.ends_early.empty()) {
      error_line(encode::ends_early_warning(options.file, loaded.picture.ends_early));
    }
    if (as) {
      // The game's view: the same numbers in the target's palette.
      auto game = std::make_unique<Shown>();
      game->machine.vga.linear = loaded_screen->machine.vga.linear;
      const encode::DacColours colours = encode::target_colours(target.palette_number);
      for (std::size_t k = 0; k < colours.size(); ++k) game->machine.vga.dac[k] = colours[k];
      screens.push_back(std::move(game));
      own_colours = std::move(loaded_screen);
    } else {
      screens.push_back(std::move(loaded_screen));
    }
  }

  const terminal::TerminalPreview::Options environment = terminal::TerminalPreview::from_environment();
  if (!environment.enabled) {
    error_line(isatty(STDOUT_FILENO) != 1
                   ? "view shows pictures in a terminal, and standard output is not one; nothing shown"
                   : "view needs a terminal that shows colours (TERM is unset or dumb, or QUARZINE_NO_PREVIEW is set); "
                     "nothing shown");
    return status_failed;
  }
  for (const std::unique_ptr<Shown>& shown : screens) {
    show_until_key(shown->machine.vga, own_colours ? &own_colours->machine.vga : nullptr);
  }
  return status_done;
}

}  // namespace qdat
