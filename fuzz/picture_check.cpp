// SPDX-License-Identifier: MIT
#include "fuzz/picture_check.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

#include "convert/moving_dat_builder.h"
#include "convert/target_write.h"
#include "qdat/picture_loading.h"
#include "qdat/picture_rules.h"
#include "qdat/quiet_screen.h"

namespace {

// Runs one picture file through qdat's loader and colour rules and returns the first broken rule
// as text, or an empty string when they all held. The selector byte splits into a target index and
// a write flag, and the bytes behind it go into a scratch file that the process reuses for each
// input. check_picture loads that file onto a fresh screen, then applies the index, by-colour and
// nearest rules in turn to the same surface, comparing copies of its pixels between steps. The
// order matters, because each step starts from the pixels the one before it left. With the write
// flag set, the result of the nearest rule is written as the target file and its size checked.
const std::array<encode::Target, 3> fuzz_targets = {*encode::find_target("MENU.DAT"), *encode::find_target("FIXED.DAT"),
                                                    *encode::find_target("MOVING.DAT")};

// One input file and one output path per process, so parallel fuzzers and
// test processes never share them. The input is a memfd, named by its
// /proc/self/fd path, so that an abort leaves nothing behind; the output is
// removed right after each check.
struct ScratchFiles {
  std::string input;
  std::string output;
  // Stays -1 when memfd_create fails; write then returns false and the destructor closes nothing.
  int input_fd = -1;

  ScratchFiles() {
    input_fd = memfd_create("quarzine-picture-check", MFD_CLOEXEC);
    if (input_fd < 0) return;
    input = "/proc/self/fd/" + std::to_string(input_fd);
    output = (std::filesystem::temp_directory_path() / ("quarzine-picture-check-" + std::to_string(getpid()) + ".dat"))
                 .string();
  }
  ~ScratchFiles() {
    if (input_fd >= 0) close(input_fd);
  }
  // Replaces the whole content. Truncating first keeps the tail of a longer earlier input out of a
  // shorter one, and the loop carries on from `done` because pwrite may take fewer bytes than
  // asked. An empty input leaves an empty file and succeeds.
  bool write(std::span<const uint8_t> bytes) const {
    if (input_fd < 0 || ftruncate(input_fd, 0) != 0) return false;
    std::size_t done = 0;
    while (done < bytes.size()) {
      const ssize_t n = pwrite(input_fd, bytes.data() + done, bytes.size() - done, static_cast<off_t>(done));
      if (n <= 0) return false;
      done += static_cast<std::size_t>(n);
    }
    return true;
  }
};

// Made on the first call and shared by each later check, so two checks must not run at once in one
// process.
ScratchFiles& scratch() {
  static ScratchFiles files;
  return files;
}

using Pixels = std::vector<uint8_t>;

// Copies the surface row by row into one byte per pixel, with pixel (x, y) at y * width + x.
Pixels read_screen(screen::ScreenSurface& surface) {
  Pixels pixels(static_cast<std::size_t>(screen::width * screen::height));
  for (int y = 0; y < screen::height; ++y) {
    const std::span<const uint8_t, screen::width> row = surface.row(y);
    std::copy(row.begin(), row.end(), pixels.begin() + y * screen::width);
  }
  return pixels;
}

// The reverse of read_screen, with the same indexing; `pixels` must hold a full screen.
void draw_screen(screen::ScreenSurface& surface, const Pixels& pixels) {
  for (int y = 0; y < screen::height; ++y) {
    for (int x = 0; x < screen::width; ++x) {
      surface.set_pixel(x, y, pixels[static_cast<std::size_t>(y * screen::width + x)]);
    }
  }
}

bool all_below_16(const Pixels& pixels) {
  return std::all_of(pixels.begin(), pixels.end(), [](uint8_t p) { return p < 16; });
}

std::string first_error(const qdat::RuleOutcome& outcome) {
  return outcome.errors.empty() ? "" : outcome.errors.front();
}

// Empty when the file exists with exactly the expected size. The error_code overload turns a
// missing file into a message instead of an exception.
std::string file_size_problem(const std::string& path, std::size_t expected) {
  std::error_code error;
  const auto size = std::filesystem::file_size(path, error);
  if (error) return "the written target is missing: " + error.message();
  if (size != expected) return "the written target has " + std::to_string(size) + " bytes";
  return "";
}

// The screen, renumbered into the target's colours, written as qdat import
// and qdat moving write it (MOVING.DAT: this picture and two blank ones).
std::string write_problem(qdat::QuietScreen& screen, const encode::Target& target, const std::string& output) {
  if (target.layout == encode::TargetLayout::moving) {
    convert::MovingDatBuilder file(screen.machine.dos, output);
    if (!file.open().ok()) return "MOVING.DAT could not be opened";
    for (int block = 0; block < 3; ++block) {
      if (!file.add_block(screen.surface).ok()) return "a MOVING.DAT block could not be written";
    }
    if (!file.commit().ok()) return "MOVING.DAT could not be committed";
  } else if (!convert::write_target(screen.surface, screen.machine.dos, target, output).ok()) {
    return "the target could not be written";
  }
  const std::string problem = file_size_problem(output, target.file_bytes);
  // Removed whether or not the size was right, so the next check cannot measure this file.
  std::filesystem::remove(output);
  return problem;
}

}  // namespace

std::span<const encode::Target> picture_fuzz_targets() { return fuzz_targets; }

// The remainder by 3 picks the target and the parity of the quotient the flag, so any byte is
// valid: 4 gives target 1, written (4 / 3 = 1), and 7 gives target 1, not written (7 / 3 = 2).
// Empty input keeps the defaults, target 0 and no writing.
PictureInput read_picture_header(std::span<const uint8_t> input) {
  PictureInput header;
  if (input.empty()) return header;
  header.target = input[0] % fuzz_targets.size();
  header.write = (input[0] / fuzz_targets.size()) % 2 == 1;
  return header;
}

// The length test comes first because subspan with an offset past the end is undefined.
std::span<const uint8_t> picture_file_part(std::span<const uint8_t> input) {
  return input.size() < picture_header_bytes ? std::span<const uint8_t>() : input.subspan(picture_header_bytes);
}

// Builds what read_picture_header takes apart: target 2 with writing becomes 2 + 3 = 5, read back
// as 5 % 3 = 2 and 5 / 3 = 1, odd. A target index past the end wraps round.
std::vector<uint8_t> make_picture_input(const PictureInput& header, std::span<const uint8_t> file) {
  std::vector<uint8_t> input;
  input.push_back(static_cast<uint8_t>(header.target % fuzz_targets.size() + (header.write ? fuzz_targets.size() : 0)));
  input.insert(input.end(), file.begin(), file.end());
  return input;
}

std::string describe_picture_input(const PictureInput& header) {
  return std::string(fuzz_targets[header.target % fuzz_targets.size()].name) +
         (header.write ? ", written" : ", not written");
}

std::string check_picture(const PictureInput& header, std::span<const uint8_t> file) {
  ScratchFiles& files = scratch();
  if (!files.write(file)) return "cannot write the temporary input file";
  const encode::Target& target = fuzz_targets[header.target % fuzz_targets.size()];

  // The machine holds the four video planes: too large for a stack.
  const auto screen = std::make_unique<qdat::QuietScreen>();
  const qdat::LoadResult loaded = qdat::load_picture(screen->machine, screen->surface, files.input, target);
  // Refusing a file is a correct outcome for arbitrary bytes; the rules below bind only pictures
  // that loaded.
  if (!loaded.ok()) return "";
  const qdat::LoadedPicture& picture = loaded.picture;
  // A GIF's logical screen may be 0 wide or high; its image is drawn all the same.
  if (picture.size.width < 0 || picture.size.height < 0) return "a loaded picture of negative size";
  if (picture.palette_entries < 0 || picture.palette_entries > 256) return "a palette of more than 256 entries";
  // The pixels as loaded, against which the later steps are compared.
  const Pixels drawn = read_screen(screen->surface);
  const std::string name = "picture";

  // --index --crop --mask: nothing is looked at that could refuse it, nothing is renumbered.
  qdat::PictureRules rules;
  rules.crop = true;
  rules.mask = true;
  rules.colours = qdat::ColourRule::index;
  const qdat::RuleOutcome index = qdat::apply_rules(screen->surface, picture, target, rules, name);
  if (!index.errors.empty()) return "--index refused a picture: " + first_error(index);
  if (read_screen(screen->surface) != drawn) return "--index changed the screen";

  // --by-colour: either every pixel takes a target number, or nothing changes.
  rules.mask = false;
  rules.colours = qdat::ColourRule::by_colour;
  const qdat::RuleOutcome by_colour = qdat::apply_rules(screen->surface, picture, target, rules, name);
  const Pixels matched = read_screen(screen->surface);
  if (by_colour.errors.empty() && !all_below_16(matched)) return "--by-colour left a number above 15";
  // A refusal must leave the screen as loaded; the nearest step relies on this, since it redraws
  // only after a success.
  if (!by_colour.errors.empty() && matched != drawn) return "--by-colour refused the picture but changed the screen";

  // --nearest, on the picture as loaded: always takes it, into numbers 0..15.
  if (by_colour.errors.empty()) draw_screen(screen->surface, drawn);
  rules.colours = qdat::ColourRule::nearest;
  const qdat::RuleOutcome nearest = qdat::apply_rules(screen->surface, picture, target, rules, name);
  if (!nearest.errors.empty()) return "--nearest refused a picture: " + first_error(nearest);
  if (nearest.notes.size() != 1) return "--nearest gave " + std::to_string(nearest.notes.size()) + " notes";
  if (!all_below_16(read_screen(screen->surface))) return "--nearest left a number above 15";
  // When each colour had an exact match, the nearest one is that same match, so both rules must
  // give the same numbers.
  if (by_colour.errors.empty() && read_screen(screen->surface) != matched) {
    return "--nearest and --by-colour renumbered a picture of exact colours differently";
  }

  // The screen now holds the nearest rule's numbers, all below 16, even if --by-colour refused the
  // picture.
  if (header.write) return write_problem(*screen, target, files.output);
  return "";
}
