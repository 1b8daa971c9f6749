// SPDX-License-Identifier: MIT
// The layers keep to their order: every #include "folder/..." of the
// repository's sources, and every quarzine_* library a CMakeLists.txt links,
// is one the layer table allows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <regex>
#include <string>
#include <string_view>
#include <vector>

#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

// Each folder and the folders its code may include or link, lowest layers
// first. A folder may always use itself. A sub-folder with a line of its own
// is a layer of its own. A folder with sources and no line here fails, so a
// new folder starts with a line here.
constexpr std::string_view anything = "*";
// Rights don't carry over from one folder to the next: encode names host and platform itself,
// though screen, which it may use, names them too. Names also match whole, so pixbake's "encode"
// does not give it encode/reference, and encode/reference has to list encode although it lies
// inside it.
const std::map<std::string, std::vector<std::string>, std::less<>> layer_table = {
    {"platform", {}},
    {"host", {"platform"}},
    {"screen", {"host", "platform"}},
    {"decoder", {"host", "platform"}},
    {"encode", {"screen", "host", "platform"}},
    {"encode/reference", {"encode", "screen", "host", "platform"}},
    {"convert", {"decoder", "encode", "screen", "host", "platform"}},
    {"terminal", {"host", "platform"}},
    {"version", {}},
    {"examples", {"encode", "screen", "host", "platform"}},
    {"pixbake", {"convert", "decoder", "encode", "screen", "terminal", "version", "host", "platform"}},
    {"tarvo", {"convert", "decoder", "encode", "screen", "terminal", "version", "host", "platform"}},
    {"qdat", {"convert", "decoder", "encode", "screen", "terminal", "version", "host", "platform"}},
    {"tests", {std::string(anything)}},
    {"fuzz", {std::string(anything)}},
    {"bench", {std::string(anything)}},
};

// The layer a path below the source root belongs to: the longest folder of
// the table it lies in, or "" when it lies in none.
std::string layer_of(const std::string& path) {
  std::string layer;
  for (const auto& [folder, uses] : layer_table) {
    // The slash after the folder name keeps a path such as "hostile/a.h" out of host. The size
    // test comes first so that path[folder.size()] is a character of the path.
    const bool inside =
        path.size() > folder.size() && path.compare(0, folder.size(), folder) == 0 && path[folder.size()] == '/';
    // The longest match wins whatever order the table is walked in: "encode/reference/slow.h" lies
    // in both encode and encode/reference, and the second, being longer, is kept.
    if (inside && folder.size() > layer.size()) layer = folder;
  }
  return layer;
}

// `from` must be a folder of the table, because the result of find is used without a test; both
// callers deal with an empty layer before they get here. `to` may be any text, but a folder with
// "*" accepts even an unknown one, so callers must rule that out first too.
bool allowed(const std::string& from, const std::string& to) {
  if (from == to) return true;
  const std::vector<std::string>& uses = layer_table.find(from)->second;
  return std::find(uses.begin(), uses.end(), to) != uses.end() ||
         std::find(uses.begin(), uses.end(), anything) != uses.end();
}

// Needs a `layer` that is in the table, as `allowed` does. The folders are named in the table's
// order, so decoder gives "decoder may use only host, platform"; the last test compares this
// wording exactly.
std::string what_is_allowed(const std::string& layer) {
  const std::vector<std::string>& uses = layer_table.find(layer)->second;
  if (uses.empty()) return layer + " may use nothing but itself";
  std::string text = layer + " may use only";
  for (std::size_t n = 0; n < uses.size(); ++n) text += (n == 0 ? " " : ", ") + uses[n];
  return text;
}

bool is_source(const fs::path& file) {
  // Endings are compared with the tail of the whole name, since fs::path's extension() would see
  // only ".in" of a ".h.in" file. A name that is nothing but an ending does not count as a source.
  static const std::vector<std::string> endings = {".c", ".cc", ".cpp", ".cxx", ".h", ".hh", ".hpp", ".inc", ".h.in"};
  const std::string name = file.filename().string();
  return std::any_of(endings.begin(), endings.end(), [&](const std::string& ending) {
    return name.size() > ending.size() && name.compare(name.size() - ending.size(), ending.size(), ending) == 0;
  });
}

// The files below `root`, as paths relative to it, leaving out hidden folders
// and build trees (any folder holding a CMakeCache.txt).
std::vector<std::string> files_below(const fs::path& root) {
  std::vector<std::string> files;
  for (auto entry = fs::recursive_directory_iterator(root); entry != fs::recursive_directory_iterator(); ++entry) {
    if (entry->is_directory()) {
      // Only folders met on the walk are tested, not `root` itself, so a source tree that was
      // configured in place is still read.
      if (entry->path().filename().string().starts_with(".") || fs::exists(entry->path() / "CMakeCache.txt")) {
        // Affects only the entry at hand: the next ++ steps over this folder instead of into it.
        entry.disable_recursion_pending();
      }
    } else if (entry->is_regular_file()) {
      // The generic form has forward slashes on every platform, which `layer_of` relies on to find
      // where a folder name ends.
      files.push_back(fs::relative(entry->path(), root).generic_string());
    }
  }
  // Directory iteration has no fixed order; sorting makes the order of the reported problems the
  // same on each run.
  std::sort(files.begin(), files.end());
  return files;
}

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `checked` lets a test tell a tree without problems from one where nothing was found to look at.
// Wrong uses are counted in it as well.
struct Findings {
  std::size_t checked = 0;  // includes or links looked at
  std::vector<std::string> problems;
};

// Every #include "folder/..." (and <folder/...> of a folder in the table) of
// every source file below `root`.
Findings include_findings(const fs::path& root) {
  // Anchored at the start of the line, so an include behind // is passed over, and so are the
  // quoted samples further down in this very file. Group 1 is the opening quote or bracket, group
  // 2 the path.
  static const std::regex include_line(R"(^\s*#\s*include\s*(["<])([^">]+)[">])");
  Findings findings;
  for (const std::string& file : files_below(root)) {
    if (!is_source(file)) continue;
    const std::string from = layer_of(file);
    // Reported once for the whole file, without a line number, and its includes are not read:
    // there would be no table entry for `allowed` to look up.
    if (from.empty()) {
      findings.problems.push_back(file + ": its folder is not in the layer table");
      continue;
    }
    std::ifstream in(root / file);
    int line_number = 0;
    for (std::string line; std::getline(in, line);) {
      ++line_number;
      std::smatch match;
      if (!std::regex_search(line, match, include_line)) continue;
      const std::string included = match[2];
      // A name without a slash, such as <vector> or "temp_folder.h", says nothing about a folder,
      // so it is neither judged nor counted.
      if (included.find('/') == std::string::npos) continue;
      const std::string to = layer_of(included);
      if (match[1] == "<" && to.empty()) continue;  // a system or library header
      ++findings.checked;
      const std::string written = match[1] == "<" ? "<" + included + ">" : "\"" + included + "\"";
      const std::string where = file + ":" + std::to_string(line_number) + ": #include " + written;
      // Tested before `allowed`, whose "*" would otherwise let tests include from an unknown
      // folder. Paths like "../platform/dos.h" end here too, since they don't start with a folder
      // of the table.
      if (to.empty()) {
        findings.problems.push_back(where + " names no folder of the layer table");
      } else if (!allowed(from, to)) {
        findings.problems.push_back(where + ": " + what_is_allowed(from));
      }
    }
  }
  return findings;
}

// Every quarzine_* library that a target_link_libraries of a CMakeLists.txt
// below `root` names; a library belongs to the folder whose CMakeLists.txt
// adds it.
Findings link_findings(const fs::path& root) {
  static const std::regex comment("#[^\n]*");
  static const std::regex added_library(R"(\badd_library\s*\(\s*([A-Za-z0-9_]+))");
  static const std::regex link_call(R"(\btarget_link_libraries\s*\(([^)]*)\))");
  static const std::regex word(R"([^\s]+)");
  struct ListFile {
    std::string name;
    std::string layer;
    std::string text;
  };
  // All texts are gathered before any link is judged, because a library may be added in a file
  // that sorts after the one linking it, as pixbake/ does after decoder/.
  std::vector<ListFile> list_files;
  for (const std::string& file : files_below(root)) {
    // The slash means that only lists in sub-folders are read; the one directly in `root` has no
    // folder to be judged by.
    if (file.ends_with("/CMakeLists.txt")) {
      // Comments blanked character for character, so offsets keep their lines.
      std::string text = file_text(root / file);
      for (auto it = std::sregex_iterator(text.begin(), text.end(), comment); it != std::sregex_iterator(); ++it) {
        // Overwriting in place leaves the length unchanged, so the iterator still walking over
        // `text` stays valid.
        std::fill_n(text.begin() + it->position(), it->length(), ' ');
      }
      list_files.push_back({file, layer_of(file), text});
    }
  }
  std::map<std::string, std::string> library_layer;
  for (const ListFile& list : list_files) {
    for (auto it = std::sregex_iterator(list.text.begin(), list.text.end(), added_library);
         it != std::sregex_iterator(); ++it) {
      // Stored even when the layer is empty, so that a library added in an unknown folder can be
      // told from one that is added nowhere. If two lists add the same name, the later one counts.
      library_layer[(*it)[1]] = list.layer;
    }
  }
  Findings findings;
  for (const ListFile& list : list_files) {
    for (auto call = std::sregex_iterator(list.text.begin(), list.text.end(), link_call);
         call != std::sregex_iterator(); ++call) {
      const std::string arguments = (*call)[1];
      const auto line_number = 1 + std::count(list.text.begin(), list.text.begin() + call->position(), '\n');
      std::string target;
      for (auto w = std::sregex_iterator(arguments.begin(), arguments.end(), word); w != std::sregex_iterator(); ++w) {
        const std::string item = w->str();
        // The first word of a call is the target being linked, so it is never taken for a link,
        // even when it starts with quarzine_.
        if (target.empty()) {
          target = item;
          continue;
        }
        // Drops PUBLIC and PRIVATE, variables such as ${LIBS} and outside libraries like
        // GTest::gtest.
        if (!item.starts_with("quarzine_")) continue;
        ++findings.checked;
        const std::string where = list.name + ":" + std::to_string(line_number) + ": " + target + " links " + item;
        const auto to = library_layer.find(item);
        // The order matters: `allowed` needs a known layer on the left, and `to` may be read only
        // once it is known not to be the end. Each link gives at most one problem, the first that
        // applies.
        if (list.layer.empty()) {
          findings.problems.push_back(where + ": the folder is not in the layer table");
        } else if (to == library_layer.end()) {
          findings.problems.push_back(where + ", which no CMakeLists.txt adds");
        } else if (to->second.empty()) {
          findings.problems.push_back(where + ", added in a folder that is not in the layer table");
        } else if (!allowed(list.layer, to->second)) {
          findings.problems.push_back(where + " (" + to->second + "): " + what_is_allowed(list.layer));
        }
      }
    }
  }
  return findings;
}

std::string lines(const std::vector<std::string>& problems) {
  std::string text;
  for (const std::string& problem : problems) text += problem + "\n";
  return text;
}

TEST(Layers, EveryIncludeOfTheRepositoryIsOneTheLayerTableAllows) {
  const Findings findings = include_findings(QUARZINE_SOURCE_DIR);
  // An empty list of problems would also come from a folder without sources, so a minimum number
  // of includes must have been seen.
  EXPECT_GT(findings.checked, 100u) << "the sources were not found below " << QUARZINE_SOURCE_DIR;
  EXPECT_TRUE(findings.problems.empty()) << lines(findings.problems);
}

TEST(Layers, EveryLibraryLinkOfTheRepositoryIsOneTheLayerTableAllows) {
  const Findings findings = link_findings(QUARZINE_SOURCE_DIR);
  EXPECT_GT(findings.checked, 20u) << "the CMakeLists.txt files were not found below " << QUARZINE_SOURCE_DIR;
  EXPECT_TRUE(findings.problems.empty()) << lines(findings.problems);
}

// The checks themselves, on a small tree with one of each fault, and uses
// that are fine, and a build tree whose copies are not looked at.
TEST(Layers, EachWrongUseIsNamedWithItsFileAndLine) {
  test_support::TempFolder tree;
  tree.write("platform/dos.h", "#pragma once\n#include <sys/stat.h>\n#include \"platform/vga.h\"\n");
  tree.write("decoder/gif.cpp",
             "// #include \"pixbake/in_a_comment.h\"\n"
             "#include \"decoder/gif.h\"\n"
             "#include \"host/zero_fill.h\"\n"
             "#  include \"pixbake/context.h\"\n"
             "#include <screen/surface.h>\n");
  // This pair shows that the permission runs one way: encode/reference may include encode, but not
  // the reverse.
  tree.write("encode/write.cpp", "#include \"encode/reference/slow.h\"\n");
  tree.write("encode/reference/slow.cpp", "#include \"encode/write.h\"\n#include \"screen/surface.h\"\n");
  tree.write("host/file.cpp", "#include \"../platform/dos.h\"\n");
  tree.write("tests/any_test.cpp", "#include \"pixbake/context.h\"\n#include \"fuzz/seeds.h\"\n");
  tree.write("newfolder/thing.cpp", "#include \"platform/dos.h\"\n");
  tree.write("docs/notes.md", "#include \"pixbake/context.h\"\n");
  // The cache file alone marks build/ as a build tree; without it, copy.cpp would be reported as
  // lying in no layer.
  tree.write("build/CMakeCache.txt", "");
  tree.write("build/decoder/copy.cpp", "#include \"pixbake/context.h\"\n");
  tree.write("platform/CMakeLists.txt", "add_library(quarzine_platform STATIC dos.cpp)\n");
  tree.write("host/CMakeLists.txt",
             "add_library(quarzine_host STATIC file.cpp)\n# target_link_libraries(quarzine_host quarzine_pixbake)\n");
  // One call over two lines with four libraries: host and platform are allowed, pixbake is a layer
  // too high, and quarzine_nowhere is added by no list.
  tree.write("decoder/CMakeLists.txt",
             "add_library(quarzine_decoder STATIC gif.cpp)\n"
             "target_link_libraries(quarzine_decoder PUBLIC quarzine_host\n"
             "                      quarzine_platform PRIVATE quarzine_pixbake quarzine_nowhere)\n");
  tree.write("pixbake/CMakeLists.txt",
             "add_library(quarzine_pixbake STATIC run.cpp)\ntarget_link_libraries(quarzine_pixbake PUBLIC "
             "quarzine_decoder)\n");
  // A folder outside the table is no problem as long as it holds no sources and links no quarzine_
  // library.
  tree.write("man/CMakeLists.txt", "install(FILES pixbake.1 DESTINATION man)\n");
  tree.write(
      "newfolder/CMakeLists.txt",
      "add_library(quarzine_new STATIC thing.cpp)\ntarget_link_libraries(quarzine_new PUBLIC quarzine_platform)\n");
  tree.write("examples/CMakeLists.txt", "target_link_libraries(samples quarzine_new)\n");
  tree.write("tests/CMakeLists.txt", "target_link_libraries(any_test PRIVATE ${LIBS} quarzine_pixbake GTest::gtest)\n");

  EXPECT_EQ(lines(include_findings(tree.path()).problems),
            "decoder/gif.cpp:4: #include \"pixbake/context.h\": decoder may use only host, platform\n"
            "decoder/gif.cpp:5: #include <screen/surface.h>: decoder may use only host, platform\n"
            "encode/write.cpp:1: #include \"encode/reference/slow.h\": encode may use only screen, host, platform\n"
            "host/file.cpp:1: #include \"../platform/dos.h\" names no folder of the layer table\n"
            "newfolder/thing.cpp: its folder is not in the layer table\n");
  // Compared as one text, so order and wording count, and any extra problem from the permitted
  // uses would fail the test as well.
  EXPECT_EQ(lines(link_findings(tree.path()).problems),
            "decoder/CMakeLists.txt:2: quarzine_decoder links quarzine_pixbake (pixbake): decoder may use only host, "
            "platform\n"
            "decoder/CMakeLists.txt:2: quarzine_decoder links quarzine_nowhere, which no CMakeLists.txt adds\n"
            "examples/CMakeLists.txt:1: samples links quarzine_new, added in a folder that is not in the layer table\n"
            "newfolder/CMakeLists.txt:2: quarzine_new links quarzine_platform: the folder is not in the layer table\n");
}

}  // namespace
