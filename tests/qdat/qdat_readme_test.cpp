// SPDX-License-Identifier: MIT
// The README's "Working with the game's files" loop, run as written: each
// command of its shell block in a shell, in a folder holding the game's
// MENU.DAT, with the edit step done by the test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <sstream>

#include "examples/sample_pictures.h"
#include "planar_reference.h"
#include "qdat_fixture.h"

namespace {

// The lines of the first ```sh block after `heading`.
std::vector<std::string> shell_block(const std::string& readme, const std::string& heading) {
  std::vector<std::string> lines;
  const std::size_t section = readme.find("\n" + heading + "\n");
  if (section == std::string::npos) return lines;
  const std::size_t start = readme.find("```sh\n", section);
  if (start == std::string::npos) return lines;
  const std::size_t end = readme.find("```\n", start + 6);
  std::istringstream block(readme.substr(start + 6, end - start - 6));
  for (std::string line; std::getline(block, line);) lines.push_back(line);
  return lines;
}

TEST(QdatReadme, TheWholeLoopRunsAsWritten) {
  std::ifstream in(std::string(QUARZINE_SOURCE_DIR) + "/README.md");
  ASSERT_TRUE(in);
  const std::string readme{std::istreambuf_iterator<char>(in), {}};
  const std::vector<std::string> lines = shell_block(readme, "## Working with the game's files");
  ASSERT_EQ(lines.size(), 6u) << "five commands and the edit";

  test_support::TempFolder folder;
  const encode::Target menu = *encode::find_target("MENU.DAT");
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  ASSERT_EQ(qdat_test::qdat(folder, {"import", "CARD.GIF", "MENU.DAT"}).status, 0);

  // The edit: a block of colour 12 painted over the top left corner.
  examples::Picture edited = examples::test_card();
  for (int y = 0; y < 10; ++y)
    for (int x = 0; x < 10; ++x) edited.pixels[static_cast<std::size_t>(320 * y + x)] = 12;

  test_support::ProgramOptions options;
  options.working_directory = folder.path();
  const char* path = std::getenv("PATH");
  options.environment.emplace_back("PATH", std::string(QUARZINE_BIN_DIR) + ":" + (path ? path : "/usr/bin:/bin"));
  int commands = 0;
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    if (line.rfind("#", 0) == 0) {
      ASSERT_EQ(folder.read("MENU.GIF").substr(0, 4), "GIF8") << "exported before the edit";
      ASSERT_EQ(examples::write_gif(folder / "MENU.GIF", edited, qdat_test::target_table(menu)), "");
      continue;
    }
    options.arguments = {"-c", line};
    const test_support::ProgramRun run = test_support::run_program("/bin/sh", options);
    EXPECT_EQ(run.status, 0) << run.out << run.err;
    EXPECT_EQ(run.err, "");
    ++commands;
  }
  EXPECT_EQ(commands, 5);
  EXPECT_EQ(folder.read("MENU.gpl").rfind("GIMP Palette\n", 0), 0u);

  planar_reference::Pixels pixels{};
  std::copy(edited.pixels.begin(), edited.pixels.end(), pixels.begin());
  const planar_reference::Bytes expected = planar_reference::expected_screen_block(pixels);
  EXPECT_TRUE(folder.read("MENU.DAT") == std::string(expected.begin(), expected.end()))
      << "the edit is in the game's file";
}

}  // namespace
