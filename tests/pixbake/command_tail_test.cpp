// SPDX-License-Identifier: MIT
#include "pixbake/command_tail.h"

#include <gtest/gtest.h>

namespace {

using pixbake::Course;

TEST(CommandTail, JoinsTheArgumentsWithSingleBlanks) {
  // The program name at index 0 is left out. The blanks inside " x " are kept, so the joining
  // blank and the argument's own leading blank give two blanks after "/?".
  const char* const argv[] = {"pixbake", "/V", "/?", " x "};
  EXPECT_EQ(pixbake::command_tail(4, argv), "/V /?  x ");
  EXPECT_EQ(pixbake::command_tail(1, argv), "");
}

TEST(CommandTail, IsNormalisedAndComparedAsAWhole) {
  // Each tail goes through both steps in the order given here: normalise_tail first, then
  // choose_course on its result. choose_course is not tried on raw text such as "/v". "/V /?"
  // shows that the whole tail must match, because each half alone would pick another course.
  struct Case {
    const char* tail;
    const char* normalised;
    Course course;
  };
  const Case cases[] = {
      {"", "", Course::dialogue},
      {"/V", "/V", Course::credits},
      {"/v", "/V", Course::credits},
      {"  /V  ", "/V", Course::credits},
      {"/?", "/?", Course::help},
      {" /? ", "/?", Course::help},
      {"\t/V", "\t/V", Course::dialogue},  // only blanks are removed, other white space stays
      {"/V\t", "/V\t", Course::dialogue},
      {"/V /?", "/V /?", Course::dialogue},
      {"/V/?", "/V/?", Course::dialogue},
      {"-V", "-V", Course::dialogue},
      {"V", "V", Course::dialogue},
      {"pic.gif", "PIC.GIF", Course::dialogue},
      {"\xe4/v", "\xe4/V", Course::dialogue},  // only a..z change case
  };
  for (const Case& c : cases) {
    const std::string normalised = pixbake::normalise_tail(c.tail);
    EXPECT_EQ(normalised, c.normalised) << "tail: [" << c.tail << "]";
    EXPECT_EQ(pixbake::choose_course(normalised), c.course) << "tail: [" << c.tail << "]";
  }
}

}  // namespace
