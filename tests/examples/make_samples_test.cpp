// SPDX-License-Identifier: MIT
// The sample pictures that `make run` writes before it starts pixbake, and
// what `make run` builds first.
#include <sys/stat.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "run_program.h"
#include "temp_folder.h"

namespace {

namespace fs = std::filesystem;

const std::string make_samples = std::string(QUARZINE_BIN_DIR) + "/make_samples";

std::string file_text(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

test_support::ProgramRun run_in(const test_support::TempFolder& folder) {
  test_support::ProgramOptions options;
  options.working_directory = folder.path();
  options.arguments = {"."};
  return test_support::run_program(make_samples, options);
}

// A user's edit of a sample survives the next `make run`; a missing sample is
// written again, readable by everyone as any new file.
TEST(MakeSamples, WritesOnlyMissingPicturesAsOrdinaryFiles) {
  test_support::TempFolder folder;
  const mode_t previous_mask = ::umask(022);
  const test_support::ProgramRun first = run_in(folder);
  EXPECT_EQ(first.status, 0) << first.err;
  for (const char* name : {"CARD.GIF", "STRIP.GIF"}) {
    ASSERT_TRUE(fs::exists(folder / name)) << name;
    EXPECT_EQ(file_text(folder / name).substr(0, 3), "GIF") << name;
    const fs::perms mode = fs::status(folder / name).permissions() & fs::perms::all;
    EXPECT_EQ(mode, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read | fs::perms::others_read)
        << name << " mode " << std::oct << static_cast<unsigned>(mode);
  }

  std::ofstream(folder / "CARD.GIF", std::ios::binary) << "the user's own card";
  const std::string strip = file_text(folder / "STRIP.GIF");
  fs::remove(folder / "STRIP.GIF");
  const test_support::ProgramRun second = run_in(folder);
  ::umask(previous_mask);
  EXPECT_EQ(second.status, 0) << second.err;
  EXPECT_EQ(file_text(folder / "CARD.GIF"), "the user's own card") << "kept as the user left it";
  EXPECT_EQ(file_text(folder / "STRIP.GIF"), strip) << "written again, the same picture";
  EXPECT_NE(second.out.find("kept ./CARD.GIF"), std::string::npos) << second.out;
}

// `make run` builds pixbake and make_samples only (with the libraries they
// link), not the test programs: a first run on a fresh clone starts sooner.
TEST(MakeRun, BuildsOnlyWhatItRuns) {
  if (std::system("make --version >/dev/null 2>&1") != 0) GTEST_SKIP() << "make is not installed";
  // -n prints the commands without running any.
  const std::string command = "make -n -C '" + std::string(QUARZINE_SOURCE_DIR) + "' run 2>&1";
  std::string printed;
  if (FILE* pipe = ::popen(command.c_str(), "r")) {
    char buffer[4096];
    std::size_t got;
    while ((got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) printed.append(buffer, got);
    ::pclose(pipe);
  }
  std::istringstream lines(printed);
  int builds = 0;
  for (std::string line; std::getline(lines, line);) {
    if (line.find("cmake --build") == std::string::npos) continue;
    ++builds;
    const std::size_t targets = line.find(" --target ");
    ASSERT_NE(targets, std::string::npos) << line;
    EXPECT_EQ(line.substr(targets), " --target pixbake make_samples") << line;
  }
  EXPECT_EQ(builds, 1) << printed;
  EXPECT_NE(printed.find("bin/make_samples . && "), std::string::npos) << printed;
}

}  // namespace
