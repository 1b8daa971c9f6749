// SPDX-License-Identifier: MIT
// export, import, moving and template: the game's files out to pictures and back.
#include <cstdio>
#include <memory>

#include "convert/moving_dat_builder.h"
#include "convert/target_write.h"
#include "encode/target_rows.h"
#include "platform/ascii.h"
#include "platform/machine.h"
#include "qdat/commands.h"
#include "qdat/dat_pictures.h"
#include "qdat/host_machine.h"
#include "qdat/output_file.h"
#include "qdat/output_lines.h"
#include "qdat/picture_loading.h"
#include "qdat/quiet_screen.h"

namespace qdat {
namespace {

using PictureScreen = QuietScreen;

// The picture file name for `stem`: ".GIF" or ".PNG", in lower case when the stem has lower-case letters.
std::string picture_name(const std::string& stem, bool png) {
  // One lower-case letter is enough: "Menu" gives "Menu.gif", while "MENU", or a stem with no
  // letters at all, gives an upper-case extension. Digits added for numbering don't change the
  // case.
  const bool lower = platform::ascii_upper(stem) != stem;
  return stem + (png ? (lower ? ".png" : ".PNG") : (lower ? ".gif" : ".GIF"));
}

// An encoder reports failure through the result's `error` text, so a caller has to look at that
// before using `bytes`.
EncodedFile encode_picture(const IndexedPicture& picture, bool png) {
  return png ? encode_png(picture) : encode_gif(picture);
}

// Encodes every picture before the first is written, so a failure writes nothing.
int write_pictures(platform::dos::DosFiles& dos, const std::string& source, const std::vector<IndexedPicture>& pictures,
                   const std::vector<std::string>& paths, bool png) {
  // files[i], pictures[i] and paths[i] belong together, so `paths` needs at least as many entries
  // as `pictures`.
  std::vector<EncodedFile> files;
  for (const IndexedPicture& picture : pictures) {
    files.push_back(encode_picture(picture, png));
    if (!files.back().error.empty()) {
      error_line("can't encode a picture of '" + source + "': " + files.back().error);
      return status_failed;
    }
  }
  // Only encoding is all-or-nothing. When saving fails at picture 2 of 3, picture 1 is already
  // written and reported, and picture 3 is not tried.
  for (std::size_t i = 0; i < files.size(); ++i) {
    const encode::WriteResult written = save_file(dos, paths[i], files[i].bytes);
    if (!written.ok()) {
      error_line(encode::describe_write_result(written));
      return status_failed;
    }
    print_line(stdout, "%s: wrote %s", source.c_str(), paths[i].c_str());
  }
  return status_done;
}

// Loads a picture for a target and applies the rules; prints every error.
bool prepare(PictureScreen& screen, const std::string& path, const encode::Target& target, const PictureRules& rules,
             std::vector<std::string>& notes) {
  // Loading comes first because it puts the pixels on the screen's surface; the rules then work on
  // that surface, and the callers later write the target file from it.
  const LoadResult loaded = load_picture(screen.machine, screen.surface, path, target);
  if (!loaded.ok()) {
    error_line("can't load '" + path + "': " + loaded.error);
    return false;
  }
  // A picture that ends early gets a warning only. It doesn't make the result false; rule errors
  // do.
  if (!loaded.picture.ends_early.empty()) error_line(encode::ends_early_warning(path, loaded.picture.ends_early));
  const RuleOutcome outcome = apply_rules(screen.surface, loaded.picture, target, rules, path);
  for (const std::string& e : outcome.errors) error_line(e);
  // Notes are collected instead of printed, so the caller can hold them back until it knows that
  // every picture passed.
  notes.insert(notes.end(), outcome.notes.begin(), outcome.notes.end());
  return outcome.errors.empty();
}

}  // namespace

// The error is already printed when this returns nullopt, so callers just return status_usage.
// `option` is only the wording that starts the message, such as "--as" or "target".
std::optional<encode::Target> target_argument(const std::string& name, const std::string& option) {
  if (std::optional<encode::Target> target = encode::target_of_file_name(name)) return target;
  std::string names;
  for (const encode::Target& t : encode::targets) names += (names.empty() ? "" : ", ") + std::string(t.name);
  error_line(option + " '" + name + "' is not one of the game's files: " + names);
  return std::nullopt;
}

int run_export(const ExportOptions& options) {
  std::optional<encode::Target> as;
  // The assignment inside the condition is intended: without --as, `as` stays empty and each
  // file's own name decides its target. An unknown --as ends the command before any file is read.
  if (!options.as.empty() && !(as = target_argument(options.as, "--as"))) return status_usage;
  const auto machine = host_machine();
  // Each file stands alone: a failure sets the status and the loop goes on, and a later success
  // never sets it back to status_done.
  int status = status_done;
  for (const std::string& file : options.files) {
    const std::optional<encode::Target> target = as ? as : encode::target_of_file_name(file);
    if (!target) {
      error_line("'" + file + "' is not named as one of the game's files; give its target with --as");
      status = status_failed;
      continue;
    }
    // No more is read than the target holds: a larger file is refused with its size.
    const InputFile input = read_input_file(file, target->file_bytes);
    if (!input.error.empty()) {
      error_line("can't read '" + file + "': " + input.error);
      status = status_failed;
      continue;
    }
    const std::vector<uint8_t>& bytes = input.bytes;
    // This check has to come before dat_pictures, which slices the bytes at fixed offsets and
    // relies on the exact length. It compares input.size, not bytes.size(), because the read above
    // is limited to the target's size.
    if (const std::string problem = dat_size_problem(file, *target, input.size); !problem.empty()) {
      error_line(problem);
      status = status_failed;
      continue;
    }
    // Named after the file, inside the output folder; nothing is written for a name that gives no stem.
    const PictureStem named = picture_stem(file);
    if (!named.problem.empty()) {
      error_line("can't name pictures after '" + file + "': " + named.problem);
      status = status_failed;
      continue;
    }
    const std::string& stem = named.stem;
    const std::vector<IndexedPicture> pictures = dat_pictures(*target, bytes, options.strip);
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < pictures.size(); ++i) {
      // Numbers start at 1 and appear only when there are several pictures: a three-picture file
      // with the stem MOVING becomes MOVING1, MOVING2 and MOVING3, a single picture keeps the
      // plain stem.
      const std::string numbered = pictures.size() > 1 ? stem + std::to_string(i + 1) : stem;
      paths.push_back(join_path(options.out_dir, picture_name(numbered, options.png)));
    }
    if (write_pictures(machine->dos, file, pictures, paths, options.png) != status_done) status = status_failed;
  }
  return status;
}

int run_import(const ImportOptions& options) {
  const std::optional<encode::Target> target = target_argument(options.target, "target");
  if (!target) return status_usage;
  // One picture fills one screen surface, which is just one of the three blocks, so this layout is
  // turned away before anything is loaded.
  if (target->layout == encode::TargetLayout::moving) {
    error_line("MOVING.DAT is made of three pictures: use 'qdat moving A B C'");
    return status_usage;
  }
  const auto screen = std::make_unique<PictureScreen>();
  std::vector<std::string> notes;
  // prepare has printed the errors by now; the notes are dropped on failure.
  if (!prepare(*screen, options.picture, *target, options.rules, notes)) return status_failed;
  for (const std::string& note : notes) print_line(stdout, "%s", note.c_str());

  // The output is named after the target, not the picture, so two imports for one target into the
  // same folder go to the same path.
  const std::string output = join_path(options.out_dir, std::string(target->name));
  const encode::WriteResult written = convert::write_target(screen->surface, screen->machine.dos, *target, output);
  if (!written.ok()) {
    error_line(encode::describe_write_result(written));
    return status_failed;
  }
  print_line(stdout, "%s: wrote %s", options.picture.c_str(), output.c_str());
  return status_done;
}

int run_moving(const MovingOptions& options) {
  // Dereferenced without a check: this relies on MOVING.DAT staying in the table of targets.
  const encode::Target target = *encode::find_target("MOVING.DAT");
  std::vector<std::unique_ptr<PictureScreen>> screens;
  std::vector<std::string> notes;
  bool all_good = true;
  for (const std::string& picture : options.pictures) {
    // Each picture gets its own screen, since all the surfaces must still hold their pixels when
    // the blocks are written below.
    screens.push_back(std::make_unique<PictureScreen>());
    // prepare stands left of && so that it runs even after an earlier picture failed; the other
    // way round, a bad first picture would hide the errors of the other two.
    all_good = prepare(*screens.back(), picture, target, options.rules, notes) && all_good;
  }
  // Decided before the builder is opened, so a refused picture never starts an output file.
  if (!all_good) return status_failed;
  for (const std::string& note : notes) print_line(stdout, "%s", note.c_str());

  // Built as tarvo builds it.
  const std::string output = join_path(options.out_dir, std::string(target.name));
  // Declared before the builder, which is given its `dos`, so the machine is destroyed after it.
  const auto writer = host_machine();
  convert::MovingDatBuilder file(writer->dos, output);
  const auto failed = [&](const encode::WriteResult& written) {
    error_line(encode::describe_write_result(written));
    return status_failed;
  };
  // The order is open, one add_block per picture, then commit. Blocks follow the order of the
  // command line, and any failure returns without reaching commit.
  if (const encode::WriteResult opened = file.open(); !opened.ok()) return failed(opened);
  for (const std::unique_ptr<PictureScreen>& screen : screens) {
    if (const encode::WriteResult appended = file.add_block(screen->surface); !appended.ok()) return failed(appended);
  }
  if (const encode::WriteResult committed = file.commit(); !committed.ok()) return failed(committed);
  print_line(stdout, "wrote %s", output.c_str());
  return status_done;
}

int run_template(const TemplateOptions& options) {
  const std::optional<encode::Target> target = target_argument(options.target, "target");
  if (!target) return status_usage;
  // --strip is ignored for targets with another layout, which get the full-screen size.
  const bool strip = options.strip && target->layout == encode::TargetLayout::strip;
  const encode::PictureSize size = strip ? encode::strip_picture_size : encode::screen_picture_size;
  // The vector's bytes start at zero, so the template is blank in colour number 0 but carries the
  // target's palette; a 640 x 16 strip has 10240 of them. A three-picture target also gets a
  // single template, as each of its pictures has the same size and palette.
  const IndexedPicture picture{size.width, size.height,
                               std::vector<uint8_t>(static_cast<std::size_t>(size.width * size.height)),
                               target_palette(*target), false};
  const auto machine = host_machine();
  const std::string path =
      join_path(options.out_dir, picture_name(picture_stem(std::string(target->name)).stem, options.png));
  return write_pictures(machine->dos, std::string(target->name), {picture}, {path}, options.png);
}

}  // namespace qdat
