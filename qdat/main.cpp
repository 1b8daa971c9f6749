// SPDX-License-Identifier: MIT
// qdat: the game's picture files out to GIF or PNG and back, from a script.
#include <CLI/CLI.hpp>

#include <cstdio>
#include <exception>
#include <iostream>
#include <new>
#include <sstream>
#include <string>

#include "host/printable_name.h"
#include "qdat/commands.h"
#include "qdat/output_lines.h"
#include "version/standard_options.h"

namespace {

// The project's one version, worded as pixbake and tarvo word it.
const std::string version_text = version::version_text("qdat");

// The options import, moving and check share: how strictly a picture is taken.
void add_rule_options(CLI::App& command, qdat::PictureRules& rules) {
  // The flags are bound to rules by reference, and the parser writes through it only while it
  // parses, so the options struct behind it must live at least until app.parse returns.
  command.add_flag("--mask", rules.mask, "Store only the low four bits of colour numbers above 15, as the tools do");
  command.add_flag("--crop", rules.crop, "Take the top left of a picture of another size, as the tools do");
  // Each of the three colour flags is a callback that sets the one field rules.colours. With none
  // of them given no callback runs, and the field keeps the default that PictureRules gives it.
  auto* by_colour = command.add_flag_callback(
      "--by-colour", [&rules] { rules.colours = qdat::ColourRule::by_colour; },
      "Give each pixel the target's entry of the same colour (for reordered palettes)");
  auto* nearest = command.add_flag_callback(
      "--nearest", [&rules] { rules.colours = qdat::ColourRule::nearest; },
      "Give each pixel the target's closest colour, and say how many pixels moved");
  auto* index = command.add_flag_callback(
      "--index", [&rules] { rules.colours = qdat::ColourRule::index; },
      "Store the colour numbers as they are, whatever their colours");
  // CLI11 records an exclusion on both options, so these two lines cover all three pairs. Without
  // them --index --nearest would set rules.colours twice and drop one of the choices silently; now
  // it is a parse error.
  by_colour->excludes(nearest)->excludes(index);
  nearest->excludes(index);
}

// Binds each subcommand to an options struct of its own, parses the command line into them, then
// passes the struct of the chosen subcommand to its run function. The structs are locals of this
// function, so the references the parser holds stay valid through the parse. Only parse errors are
// caught here; whatever else is thrown goes on to main.
int run_qdat(int argc, char** argv) {
  CLI::App app{
      "qdat: Quarzine's picture files (.DAT) out to GIF or PNG and back, checked and scriptable.\n"
      "Statuses: 0 done, 1 a file failed, 2 a usage error."};
  app.name("qdat");  // not argv[0]: the usage line reads the same wherever qdat is installed
  app.set_version_flag("--version", version_text);
  // Exactly one subcommand: a bare "qdat" is a parse error and ends with the usage status. --help
  // and --version are still answered without one.
  app.require_subcommand(1);

  qdat::ExportOptions export_options;
  CLI::App* export_command = app.add_subcommand("export", "Write the pictures a .DAT file holds as GIF (or PNG)");
  export_command->add_option("FILE", export_options.files, "The .DAT files")->required();
  export_command->add_option("-o,--output", export_options.out_dir, "Folder for the pictures (default: .)");
  export_command->add_flag("--png", export_options.png, "Indexed PNG instead of GIF");
  export_command->add_option("--as", export_options.as, "The target of a renamed file, e.g. MENU.DAT");
  export_command->add_flag("--strip", export_options.strip, "FIXED.DAT as its 640 x 16 strip, not as two bands");

  qdat::ImportOptions import_options;
  CLI::App* import_command = app.add_subcommand("import", "Write a target .DAT file from a GIF or PNG picture");
  import_command->add_option("PICTURE", import_options.picture, "The picture")->required();
  import_command->add_option("TARGET", import_options.target, "The target, e.g. MENU.DAT")->required();
  import_command->add_option("-o,--output", import_options.out_dir, "Folder for the .DAT file (default: .)");
  add_rule_options(*import_command, import_options.rules);

  qdat::MovingOptions moving_options;
  CLI::App* moving_command = app.add_subcommand("moving", "Write MOVING.DAT from three pictures, as tarvo does");
  // The order on the command line is the block order, so it carries meaning. With two or four
  // pictures the parse fails and run_moving is not called.
  moving_command->add_option("PICTURES", moving_options.pictures, "The three pictures, in block order")
      ->required()
      ->expected(3);
  moving_command->add_option("-o,--output", moving_options.out_dir, "Folder for MOVING.DAT (default: .)");
  add_rule_options(*moving_command, moving_options.rules);

  qdat::PaletteOptions palette_options;
  CLI::App* palette_command = app.add_subcommand("palette", "Print a target's palette for a paint program");
  palette_command->add_option("TARGET", palette_options.target, "The target, e.g. MENU.DAT")->required();
  // The same four names that palette_file compares against. A new format has to be added in both
  // places, or its name is refused here as a usage error.
  palette_command->add_option("--format", palette_options.format, "gpl (GIMP), act (Adobe), pal (JASC) or hex")
      ->check(CLI::IsMember({"gpl", "act", "pal", "hex"}));

  qdat::TemplateOptions template_options;
  CLI::App* template_command = app.add_subcommand("template", "Write an empty picture in a target's size and palette");
  template_command->add_option("TARGET", template_options.target, "The target, e.g. MENU.DAT")->required();
  template_command->add_option("-o,--output", template_options.out_dir, "Folder for the picture (default: .)");
  template_command->add_flag("--png", template_options.png, "Indexed PNG instead of GIF");
  template_command->add_flag("--strip", template_options.strip, "FIXED.DAT as its 640 x 16 strip");

  qdat::CheckOptions check_options;
  CLI::App* check_command = app.add_subcommand("check", "Say what .DAT files and pictures hold; status 1 if any fails");
  check_command->add_option("FILE", check_options.files, "The .DAT files and pictures")->required();
  check_command->add_option("--for", check_options.for_target,
                            "Whether import would take each picture for this target");
  check_command->add_option("--as", check_options.as, "The target of renamed .DAT files");
  // The same rule flags as import has, so a picture can be checked under the strictness it would
  // be imported with.
  add_rule_options(*check_command, check_options.rules);

  qdat::ViewOptions view_options;
  CLI::App* view_command = app.add_subcommand("view", "Show a .DAT file or a picture in the terminal until a key");
  view_command->add_option("FILE", view_options.file, "The .DAT file or picture")->required();
  view_command->add_option("--as", view_options.as,
                           "A renamed .DAT file's target; for a picture, the target whose palette shows it");

  // The parser reports --help and --version by throwing too, so the handler below also serves runs
  // that succeed.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    // The parser's messages quote the arguments: each line is escaped as every other line is.
    std::ostringstream errors;
    // Help and version text goes straight to standard output and gives 0. Error text is held back
    // in a stream, so that it can be escaped before it is shown.
    const int shown = app.exit(e, std::cout, errors);
    std::istringstream lines(errors.str());
    // Taken line by line because a line end is itself a control character: escaping the whole text
    // at once would run the message together.
    for (std::string line; std::getline(lines, line);) std::cerr << host::printable_name(line) << '\n';
    // CLI11 has an exit code for each kind of error, such as 106 for a missing required argument.
    // Scripts are promised only 0, 1 and 2, so every nonzero code becomes the usage status.
    return shown == 0 ? qdat::status_done : qdat::status_usage;
  }

  // A subcommand converts to true when it was given on the command line. As exactly one was, the
  // order of these tests does not matter.
  if (*export_command) return qdat::run_export(export_options);
  if (*import_command) return qdat::run_import(import_options);
  if (*moving_command) return qdat::run_moving(moving_options);
  if (*palette_command) return qdat::run_palette(palette_options);
  if (*template_command) return qdat::run_template(template_options);
  if (*check_command) return qdat::run_check(check_options);
  if (*view_command) return qdat::run_view(view_options);
  // Reached only if a subcommand is added above without a line of its own here.
  return qdat::status_usage;
}

}  // namespace

int main(int argc, char** argv) {
  // The one place an exception ends up: a message and status 1, never an abort.
  try {
    return run_qdat(argc, argv);
  } catch (const std::bad_alloc&) {
    // This handler has to stand before the one for std::exception, its base class, which would
    // otherwise take the exception first.
    qdat::error_line("out of memory");
  } catch (const std::exception& e) {
    qdat::error_line(e.what());
  } catch (...) {
    qdat::error_line("an unexpected error");
  }
  // All three handlers fall through to here; a normal return from run_qdat has already left with
  // its own status.
  return qdat::status_failed;
}
