// SPDX-License-Identifier: MIT
#pragma once
// The subcommands of qdat. Each writes its messages to standard output (what
// was done) and standard error (what went wrong, naming the file) and gives
// the exit status: 0 done, 1 a file could not be converted or failed its
// check, 2 the command line asks for something that does not exist.
#include <optional>
#include <string>
#include <vector>

#include "encode/targets.h"
#include "qdat/picture_rules.h"

namespace qdat {

inline constexpr int status_done = 0;
inline constexpr int status_failed = 1;
inline constexpr int status_usage = 2;

// A target named on the command line ("menu.dat" is MENU.DAT), or nullopt
// after reporting the names there are.
std::optional<encode::Target> target_argument(const std::string& name, const std::string& option);

struct ExportOptions {
  std::vector<std::string> files;
  std::string out_dir = ".";
  bool png = false;
  std::string as;      // the target of every file, for renamed files; empty: by each file's name
  bool strip = false;  // FIXED.DAT as its 640 x 16 strip instead of the two bands
};
int run_export(const ExportOptions& options);

struct ImportOptions {
  std::string picture;
  std::string target;
  std::string out_dir = ".";
  PictureRules rules;
};
int run_import(const ImportOptions& options);

struct MovingOptions {
  std::vector<std::string> pictures;  // three, in block order
  std::string out_dir = ".";
  PictureRules rules;
};
int run_moving(const MovingOptions& options);

struct PaletteOptions {
  std::string target;
  std::string format = "hex";  // gpl, act, pal or hex
};
int run_palette(const PaletteOptions& options);

struct TemplateOptions {
  std::string target;
  std::string out_dir = ".";
  bool png = false;
  bool strip = false;
};
int run_template(const TemplateOptions& options);

struct CheckOptions {
  std::vector<std::string> files;
  std::string for_target;  // pictures: would import take it for this target
  std::string as;          // .DAT files: their target, for renamed files
  PictureRules rules;
};
int run_check(const CheckOptions& options);

struct ViewOptions {
  std::string file;
  std::string as;  // a .DAT's target when renamed; a picture's target to show it in
};
int run_view(const ViewOptions& options);

}  // namespace qdat
