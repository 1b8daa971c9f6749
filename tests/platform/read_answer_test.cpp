// SPDX-License-Identifier: MIT
#include "platform/read_answer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "scripted_console.h"

namespace {

struct FieldCase {
  const char* line;
  std::optional<std::string> field;  // nullopt: refused
};

TEST(ParseAnswer, TakesOneFieldAndRefusesMore) {
  const FieldCase cases[] = {
      {"", ""},
      {"   ", ""},
      {"\t \t", ""},
      {"pics\\", "pics\\"},
      {"  pics\\  ", "pics\\"},
      {"\t\n pics", "pics"},         // blanks, tabs and line feeds skipped at the start
      {"a b c", "a b c"},            // blanks inside stay
      {"pics\t", "pics\t"},          // only blanks are removed at the end of a bare field
      {"\"  a,b  \"", "  a,b  "},    // quotes keep blanks and commas
      {"\"quoted\"  \t", "quoted"},  // blanks and tabs may follow the closing quote
      {"\"\"", ""},
      {"\"open to the end, here", "open to the end, here"},
      {"ab\"c", "ab\"c"},  // a quote inside a bare field is text
      {"a,b", std::nullopt},
      {"a,", std::nullopt},  // a comma with nothing after it is refused too
      {",", std::nullopt},
      {"\"a\"b", std::nullopt},  // text after the closing quote
      {"\"a\",b", std::nullopt},
      {"\"a\" x", std::nullopt},
  };
  for (const FieldCase& c : cases) {
    EXPECT_EQ(platform::console::parse_answer(c.line), c.field) << "line: [" << c.line << "]";
  }
}

TEST(ReadAnswer, PrintsThePromptUnchangedAndAsksAgainAfterARefusedLine) {
  test_support::ScriptedConsole console("a,b\n\"x\"y\n  \"C:\\PICS\\\"  \n");
  const platform::console::LineRead answer = platform::console::read_answer(console, "Save-path: ");
  ASSERT_EQ(answer.status, platform::console::ReadStatus::ok);
  EXPECT_EQ(answer.text, "C:\\PICS\\");
  EXPECT_EQ(console.transcript(),
            "Save-path: a,b\nRedo from start\n"
            "Save-path: \"x\"y\nRedo from start\n"
            "Save-path:   \"C:\\PICS\\\"  \n");
}

TEST(ReadAnswer, AnEmptyPromptPrintsNothingBeforeTheAnswer) {
  test_support::ScriptedConsole console("a,b\npic.gif\n");
  console.print("Gif-file to load: ");
  const platform::console::LineRead answer = platform::console::read_answer(console, "");
  EXPECT_EQ(answer.text, "pic.gif");
  EXPECT_EQ(console.transcript(), "Gif-file to load: a,b\nRedo from start\npic.gif\n");
}

TEST(ReadAnswer, GivesBackTheStatusOfAFailedRead) {
  test_support::ScriptedConsole ended("a,b\n");
  EXPECT_EQ(platform::console::read_answer(ended, "P: ").status, platform::console::ReadStatus::end_of_input);

  test_support::ScriptedConsole broken("text\n");
  broken.interrupt_at_read = 0;
  EXPECT_EQ(platform::console::read_answer(broken, "P: ").status, platform::console::ReadStatus::interrupted);
}

}  // namespace
