// SPDX-License-Identifier: MIT
// The manual pages: each renders through man without a groff warning, the
// build tree holds the same pages (for `man -l`), an install holds them
// compressed, and each option a program's --help names is described in its
// page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "platform/ascii.h"
#include "run_program.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

const fs::path source_pages = fs::path(QUARZINE_SOURCE_DIR) / "man";
const fs::path build_pages = QUARZINE_MAN_BUILD_DIR;

std::vector<fs::path> pages() {
  std::vector<fs::path> found;
  for (const fs::directory_entry& entry : fs::directory_iterator(source_pages)) {
    if (entry.path().extension() == ".1") found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

std::string read_file(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

test_support::ProgramRun shell(const std::string& command, std::vector<std::string> arguments = {}) {
  test_support::ProgramOptions options;
  options.arguments = {"-c", command, "sh"};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  options.environment = {{"MANWIDTH", "80"}, {"LC_ALL", "C.UTF-8"}};
  options.unset_environment = {"MANPAGER", "PAGER", "MANOPT"};
  return test_support::run_program("/bin/sh", options);
}

bool man_available() { return shell("command -v man && command -v nroff").status == 0; }

// A page rendered as a reader sees it; groff's warnings go to standard error.
test_support::ProgramRun render(const fs::path& page) { return shell("man --warnings -l \"$1\"", {page.string()}); }

TEST(ManPages, EveryProgramHasAPageAndTheBuildTreeHoldsTheSame) {
  const std::vector<fs::path> found = pages();
  for (const char* name : {"pixbake.1", "tarvo.1"}) {
    EXPECT_TRUE(fs::exists(source_pages / name)) << name;
  }
  for (const fs::path& page : found) {
    SCOPED_TRACE(page.filename().string());
    ASSERT_TRUE(fs::exists(build_pages / page.filename()));
    EXPECT_EQ(read_file(build_pages / page.filename()), read_file(page));
  }
}

// Installed pages are compressed as Debian wants them: gzip at its highest
// level (the header's extra flags say 2) with no name and no time in the
// header, so the same page gives the same bytes in every build.
TEST(ManPages, InstallingPutsEveryPageIntoShareManMan1) {
  test_support::TempFolder prefix;
  test_support::ProgramOptions options;
  options.arguments = {"--install", QUARZINE_BUILD_DIR, "--prefix", prefix.path(), "--component", "man"};
  const test_support::ProgramRun install = test_support::run_program(QUARZINE_CMAKE_COMMAND, options);
  ASSERT_EQ(install.status, 0) << install.out << install.err;
  ASSERT_TRUE(fs::is_directory(prefix / "share/man/man1"));
  const std::vector<std::string> installed = prefix.names("share/man/man1");
  std::vector<std::string> expected;
  for (const fs::path& page : pages()) expected.push_back(page.filename().string() + ".gz");
  EXPECT_EQ(installed, expected);
  EXPECT_FALSE(expected.empty());
  for (const fs::path& page : pages()) {
    SCOPED_TRACE(page.filename().string());
    const fs::path compressed = fs::path(prefix.path()) / "share/man/man1" / (page.filename().string() + ".gz");
    const std::string bytes = read_file(compressed);
    ASSERT_GE(bytes.size(), 10u);
    EXPECT_EQ(bytes.substr(0, 3), std::string("\x1f\x8b\x08", 3));
    EXPECT_EQ(bytes[3], '\0') << "flags: a name or comment is stored";
    EXPECT_EQ(bytes.substr(4, 4), std::string(4, '\0')) << "a time is stored";
    EXPECT_EQ(bytes[8], '\x02') << "not compressed at the highest level";
    const test_support::ProgramRun unpacked = shell("gzip -dc \"$1\"", {compressed.string()});
    EXPECT_EQ(unpacked.status, 0) << unpacked.err;
    EXPECT_EQ(unpacked.out, read_file(page));
  }
}

TEST(ManPages, EveryPageRendersWithoutWarnings) {
  if (!man_available()) GTEST_SKIP() << "man or groff is not installed";
  for (const fs::path& page : pages()) {
    SCOPED_TRACE(page.filename().string());
    const test_support::ProgramRun run = render(page);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
    const std::string title = platform::ascii_upper(page.stem().string());
    EXPECT_TRUE(run.out.starts_with(title + "(1)")) << run.out.substr(0, 200);
    for (const char* section : {"\nNAME\n", "\nSYNOPSIS\n", "\nDESCRIPTION\n", "\nEXIT STATUS\n", "\nSEE ALSO\n"}) {
      EXPECT_NE(run.out.find(section), std::string::npos) << section;
    }
  }
}

// The options are the indented words at the start of --help's lines.
std::vector<std::string> options_in_help(const std::string& help) {
  std::vector<std::string> options;
  std::istringstream lines(help);
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("  -") || line.starts_with("  /")) options.push_back(line.substr(2, line.find(' ', 2) - 2));
  }
  return options;
}

TEST(ManPages, EachPageDescribesTheOptionsOfItsProgramsHelp) {
  if (!man_available()) GTEST_SKIP() << "man or groff is not installed";
  for (const char* program : {"pixbake", "tarvo"}) {
    SCOPED_TRACE(program);
    test_support::ProgramOptions options;
    options.arguments = {"--help"};
    const test_support::ProgramRun help =
        test_support::run_program(std::string(QUARZINE_BIN_DIR) + "/" + program, options);
    const std::vector<std::string> listed = options_in_help(help.out);
    EXPECT_GE(listed.size(), 2u) << help.out;
    const std::string page = render(source_pages / (std::string(program) + ".1")).out;
    const std::size_t options_section = page.find("\nOPTIONS\n");
    ASSERT_NE(options_section, std::string::npos);
    for (const std::string& option : listed) {
      // Each option starts an indented paragraph of the OPTIONS section.
      EXPECT_NE(page.find("\n       " + option, options_section), std::string::npos) << option;
    }
  }
}

}  // namespace
