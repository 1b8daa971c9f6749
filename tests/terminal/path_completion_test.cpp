// SPDX-License-Identifier: MIT
#include "terminal/path_completion.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

namespace {

namespace fs = std::filesystem;

// The current folder holds pictures: PICS\ (with OLD\ and two GIFs), Title.gif, title2.GIF, menu.gif, .hidden
struct Completion : ::testing::Test {
  fs::path root = fs::temp_directory_path() / ("quarzine_completion_" + std::to_string(::getpid()));

  fs::path previous = fs::current_path();

  void SetUp() override {
    fs::create_directories(root / "PICS" / "OLD");
    fs::current_path(root);
    for (const char* name : {"Title.gif", "title2.GIF", "menu.gif", ".hidden", "PICS/Back.gif", "PICS/BACK2.GIF"}) {
      std::ofstream(root / name) << "x";
    }
  }
  void TearDown() override {
    fs::current_path(previous);
    fs::remove_all(root);
  }

  terminal::PathCompletion complete(std::string_view word) { return terminal::complete_path(word); }
};

TEST_F(Completion, AddsOnlyWhatIsMissingAndKeepsTheTypedCase) {
  struct Case {
    std::string_view word;
    std::string insert;
  };
  const Case cases[] = {
      {"me", "nu.gif"},    {"MEN", "u.gif"},     // case-blind match, typed case kept
      {"ti", "tle"},                             // Title.gif and title2.GIF share "title"
      {"pi", "CS\\"},                            // a folder gets the separator
      {"pics\\b", "ack"},                        // inside a folder named in another case
      {"PICS/ba", "ck"},                         // a slash separates as well
      {"pics\\o", "LD\\"}, {"pics\\old\\", ""},  // empty folder: nothing to add
      {"x", ""},                                 // no match
      {"nowhere\\a", ""},                        // no such folder
      {".h", "idden"},                           // hidden names when asked for
  };
  for (const Case& c : cases) EXPECT_EQ(complete(c.word).insert, c.insert) << c.word;
}

TEST_F(Completion, ListsTheCandidatesWhenNothingCanBeAdded) {
  const terminal::PathCompletion all = complete("");
  EXPECT_EQ(all.insert, "");
  EXPECT_EQ(all.candidates, (std::vector<std::string>{"menu.gif", "PICS\\", "Title.gif", "title2.GIF"}))
      << "sorted case-blind, hidden names left out, folders marked";
  EXPECT_EQ(complete("pics\\back").candidates, (std::vector<std::string>{"Back.gif", "BACK2.GIF"}));
}

// The picture prompt's answer is put right after the Load-Path: names are
// looked for where the program will open them, not in the current folder.
TEST_F(Completion, AfterTheFolderTheAnswerIsJoinedTo) {
  struct Case {
    std::string_view joined_to;
    std::string_view word;
    std::string insert;
  };
  const Case cases[] = {
      {"PICS\\", "ba", "ck"},                               // the Load-Path, in another case than on disk
      {"pics/", "BACK2", ".GIF"}, {"PICS\\", "Ti", ""},     // Title.gif is in the current folder, not in PICS
      {"PICS\\", "me", ""},       {".\\", "me", "nu.gif"},  // pixbake's empty Load-Path
      {"", "me", "nu.gif"},                                 // tarvo's empty Load-Path
      {"pics", "\\b", "ack"},                               // a prefix without its closing backslash is joined as typed
      {"PI", "", "CS\\"},                                   // ... and then the name begins in the prefix
      {"nowhere\\", "me", ""},                              // a Load-Path that names no folder
      {"C:\\", "me", ""},                                   // nor one on a drive
  };
  for (const Case& c : cases) {
    EXPECT_EQ(terminal::complete_path(c.word, c.joined_to).insert, c.insert) << c.joined_to << " + " << c.word;
  }
  EXPECT_EQ(terminal::complete_path("", "Pics\\").candidates,
            (std::vector<std::string>{"Back.gif", "BACK2.GIF", "OLD\\"}));
  EXPECT_EQ(terminal::complete_path("old", "Pics\\").insert, "\\") << "the folder is complete: its separator";
}

TEST_F(Completion, FromTheRootButNeverOnADrive) {
  const std::string absolute = (root / "pics").string() + "\\ba";
  EXPECT_EQ(complete(absolute).insert, "ck") << "a leading separator starts at the root";
  EXPECT_EQ(complete("C:me").insert, "") << "the DOS layer opens no drive";
  EXPECT_TRUE(complete("C:\\").candidates.empty());
}

TEST(PathWord, StartsAfterTheLastBlankCommaOrQuote) {
  const std::pair<std::string_view, std::size_t> cases[] = {{"pics\\a", 0}, {"\"my pics\\a", 1}, {"\"a\" b", 4},
                                                            {"a,b", 2},     {"  c:\\x", 2},      {"", 0}};
  for (auto [text, start] : cases) EXPECT_EQ(terminal::path_word_start(text), start) << text;
}

}  // namespace
