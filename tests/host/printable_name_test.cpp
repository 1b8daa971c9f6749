// SPDX-License-Identifier: MIT
// Names from a folder or a typed path, made safe to show on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "host/printable_name.h"

namespace {

TEST(PrintableName, ControlCharactersAndInvalidBytesAreEscapedTextStays) {
  struct Case {
    std::string name;
    std::string shown;
  };
  const Case cases[] = {
      {"CARD.GIF", "CARD.GIF"},
      {"my pic.gif", "my pic.gif"},
      {"pics\\old\\x.gif", "pics\\old\\x.gif"},            // DOS paths read as typed
      {"\x1b]0;owned\x07.gif", "\\033]0;owned\\007.gif"},  // sets the window title
      {"\x1b[H\x1b[2J.gif", "\\033[H\\033[2J.gif"},        // clears the screen
      {"a\nSTRIP   .GIF.gif", "a\\012STRIP   .GIF.gif"},   // fakes a listing line
      {"tab\there\r\x7f", "tab\\011here\\015\\177"},
      {std::string("nul\0x", 5), "nul\\000x"},
      {"caf\xc3\xa9.gif", "caf\xc3\xa9.gif"},  // valid UTF-8 stays
      {"\xe6\x97\xa5\xf0\x9f\x98\x80", "\xe6\x97\xa5\xf0\x9f\x98\x80"},
      {"\xc2\x9b"
       "31m.gif",
       "\\302\\2333"
       "1m.gif"},  // C1 CSI in UTF-8 form
      {"\x9b"
       "2J",
       "\\2332J"},                                   // a lone 8-bit CSI
      {"latin1 \xe9t\xe9", "latin1 \\351t\\351"},    // not UTF-8
      {"\xc0\xaf", "\\300\\257"},                    // overlong "/"
      {"\xed\xa0\x80", "\\355\\240\\200"},           // a surrogate
      {"\xf4\x90\x80\x80", "\\364\\220\\200\\200"},  // past U+10FFFF
      {"cut \xe6\x97", "cut \\346\\227"},            // sequence cut short
  };
  for (const Case& c : cases) EXPECT_EQ(host::printable_name(c.name), c.shown) << c.shown;
}

}  // namespace
