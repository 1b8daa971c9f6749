// SPDX-License-Identifier: MIT
// palette and check: what a target's colours are, and what a file holds.
#include <cstdio>
#include <memory>

#include "platform/ascii.h"
#include "platform/machine.h"
#include "qdat/commands.h"
#include "qdat/dat_pictures.h"
#include "qdat/host_machine.h"
#include "qdat/output_file.h"
#include "qdat/output_lines.h"
#include "qdat/palette_formats.h"
#include "qdat/picture_loading.h"
#include "qdat/quiet_screen.h"

namespace qdat {
namespace {

std::string list_numbers(const std::array<bool, 256>& used) {
  std::string text;
  for (std::size_t n = 0; n < used.size(); ++n) {
    if (!used[n]) continue;
    // Appended in two steps: GCC 12 reads "..." + std::string as an insert
    // that might overflow and warns (a false positive) in optimised builds.
    if (!text.empty()) text += ' ';
    text += std::to_string(n);
  }
  return text.empty() ? "none" : text;
}

const char* format_name(PictureFormat format) { return format == PictureFormat::png ? "PNG" : "GIF"; }

// A name ending in .DAT, in any case.
bool named_as_dat(const std::string& file) {
  const std::string name = platform::ascii_upper(base_name(file));
  return name.size() >= 4 && name.compare(name.size() - 4, 4, ".DAT") == 0;
}

// A .DAT file: its target, its size, the colours it uses. No more is read
// than the target holds: a larger file is refused with its size.
bool check_dat(const std::string& file, const std::optional<encode::Target>& as) {
  const std::optional<encode::Target> target = as ? as : encode::target_of_file_name(file);
  if (!target) {
    error_line("'" + file + "' is not named as one of the game's files (--as names its target)");
    return false;
  }
  const InputFile input = read_input_file(file, target->file_bytes);
  if (!input.error.empty()) {
    error_line("can't read '" + file + "': " + input.error);
    return false;
  }
  if (const std::string problem = dat_size_problem(file, *target, input.size); !problem.empty()) {
    print_line(stdout, "%s: %s, %llu bytes: wrong size", file.c_str(), std::string(target->name).c_str(),
               static_cast<unsigned long long>(input.size));
    error_line(problem);
    return false;
  }
  std::array<bool, 256> used{};
  for (const IndexedPicture& picture : dat_pictures(*target, input.bytes, true)) {
    for (uint8_t n : picture.pixels) used[n] = true;
  }
  print_line(stdout, "%s: %s, %zu bytes, the right size; palette %d; uses colours %s", file.c_str(),
             std::string(target->name).c_str(), input.bytes.size(), target->palette_number, list_numbers(used).c_str());
  return true;
}

// A picture: size, colours, interlace, and with a target whether import would take it.
bool check_picture_file(const std::string& file, const std::optional<encode::Target>& for_target,
                        const PictureRules& rules) {
  // Without a target a picture is looked at as a full-screen one (or FIXED.DAT's strip).
  const encode::Target target = for_target ? *for_target : *encode::find_target("MENU.DAT");
  auto machine = host_machine();
  platform::console::NullConsole console;
  screen::ScreenSurface surface(machine->vga, console);
  LoadResult loaded = load_picture(*machine, surface, file, target);
  if (loaded.ok() && !for_target && loaded.picture.size == encode::strip_picture_size) {
    loaded = load_picture(*machine, surface, file, *encode::find_target("FIXED.DAT"));
  }
  if (!loaded.ok()) {
    error_line("can't load '" + file + "': " + loaded.error);
    return false;
  }
  const LoadedPicture& picture = loaded.picture;
  const encode::Target& seen_as = picture.strip && !for_target ? *encode::find_target("FIXED.DAT") : target;
  const RuleOutcome outcome = apply_rules(surface, picture, seen_as, rules, file);
  std::array<bool, 256> used{};
  for (std::size_t n = 0; n < used.size(); ++n) used[n] = outcome.check.uses[n].count > 0;
  print_line(stdout, "%s: %s, %d x %d, %d colours in its palette, %s; uses colour numbers %s", file.c_str(),
             format_name(picture.format), picture.size.width, picture.size.height, picture.palette_entries,
             picture.interlaced ? "interlaced" : "not interlaced", list_numbers(used).c_str());
  if (!picture.ends_early.empty()) {
    print_line(stdout, "%s: ends early (%s); every row of the picture was read", file.c_str(),
               picture.ends_early.c_str());
  }
  if (!for_target) return true;
  if (outcome.errors.empty()) {
    print_line(stdout, "%s: import takes it for %s", file.c_str(), std::string(target.name).c_str());
    return true;
  }
  print_line(stdout, "%s: import refuses it for %s:", file.c_str(), std::string(target.name).c_str());
  for (const std::string& e : outcome.errors) print_line(stdout, "  %s", e.c_str());
  return false;
}

}  // namespace

int run_palette(const PaletteOptions& options) {
  const std::optional<encode::Target> target = target_argument(options.target, "target");
  if (!target) return status_usage;
  const std::optional<std::vector<uint8_t>> file =
      palette_file(options.format, "Quarzine " + std::string(target->name), target_palette(*target));
  if (!file) {
    error_line("--format '" + options.format + "' is not one of gpl, act, pal, hex");
    return status_usage;
  }
  if (std::fwrite(file->data(), 1, file->size(), stdout) != file->size() || std::fflush(stdout) != 0) {
    error_line("can't write the palette to standard output");
    return status_failed;
  }
  return status_done;
}

int run_check(const CheckOptions& options) {
  std::optional<encode::Target> for_target;
  if (!options.for_target.empty() && !(for_target = target_argument(options.for_target, "--for"))) return status_usage;
  std::optional<encode::Target> as;
  if (!options.as.empty() && !(as = target_argument(options.as, "--as"))) return status_usage;
  int status = status_done;
  for (const std::string& file : options.files) {
    // The name or --as makes a file a .DAT file: planar data may begin with "GIF" or the PNG signature.
    if (as || named_as_dat(file)) {
      if (!check_dat(file, as)) status = status_failed;
      continue;
    }
    const InputFile input = read_picture_file(file);
    if (!input.ok()) {
      error_line("can't read '" + file + "': " + input.error);
      status = status_failed;
      continue;
    }
    if (sniff_format(input.bytes) == PictureFormat::unknown) {
      error_line("'" + file +
                 "' is neither a GIF or PNG picture nor named as one of the game's files (--as names its target)");
      status = status_failed;
      continue;
    }
    if (!check_picture_file(file, for_target, options.rules)) status = status_failed;
  }
  return status;
}

}  // namespace qdat
