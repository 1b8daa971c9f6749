// import against pixbake and moving against tarvo, the built programs driven
// through pipes on the same pictures: the files must be identical. Pictures
// the tools take but qdat refuses by default go through with the flags that
// keep the tools' rules.
#include "examples/sample_pictures.h"
#include "gif_builder.h"
#include "qdat_fixture.h"

namespace {

using qdat_test::qdat;

// A grey 256-colour palette: nothing like any target's, numbers up to 255.
screen::PaletteTable grey_table() {
  screen::PaletteTable table{};
  for (std::size_t k = 0; k < table.size(); ++k) table[k] = static_cast<int>(k % 64) * 0x010101;
  return table;
}

struct Case {
  std::string name;
  samples::Picture picture;
  bool own_palette;  // in the target's palette (taken as it is) or grey (needs the tools' rules)
  int colours;
};

std::vector<Case> cases() {
  return {
      {"card", samples::test_card(), true, 16},
      {"strip", samples::two_band_strip(), true, 16},
      {"busy", qdat_test::random_picture(320, 200, 9u, 256), false, 256},
      {"large", qdat_test::random_picture(333, 211, 4u, 256), false, 256},
      {"small", qdat_test::random_picture(100, 60, 6u, 16), false, 16},
  };
}

const std::vector<std::string> tools_rules{"--mask", "--crop", "--index"};

TEST(QdatAgainstPixbake, ImportWritesPixbakesBytesForEveryTarget) {
  test_support::TempFolder folder;
  folder.write("pixbake/.keep", "");
  folder.write("qdat/.keep", "");
  for (const encode::Target& target : encode::targets) {
    if (target.layout == encode::TargetLayout::moving) continue;
    for (const Case& c : cases()) {
      SCOPED_TRACE(std::string(target.name) + " " + c.name);
      const std::string picture = c.name + ".gif";
      ASSERT_EQ(samples::write_gif(folder / picture, c.picture,
                                   c.own_palette ? qdat_test::target_table(target) : grey_table(), c.colours),
                "");
      const test_support::ProgramRun tool = qdat_test::pixbake(folder, "pixbake/", "", target.name, picture);
      ASSERT_EQ(tool.status, 0) << tool.err;
      std::vector<std::string> arguments{"import", picture, std::string(target.name), "-o", "qdat"};
      if (!c.own_palette) arguments.insert(arguments.end(), tools_rules.begin(), tools_rules.end());
      const test_support::ProgramRun ours = qdat(folder, arguments);
      ASSERT_EQ(ours.status, 0) << ours.err;
      const std::string expected = folder.read("pixbake/" + std::string(target.name));
      ASSERT_EQ(expected.size(), target.file_bytes);
      EXPECT_TRUE(folder.read("qdat/" + std::string(target.name)) == expected);
    }
  }
}

// Interlaced and wider than the screen: each row's column 320 lands on the
// next screen row's column 0, and interlaced rows come out of order, so which
// pixel stays there is the decoder's order. qdat must decode just as pixbake.
TEST(QdatAgainstPixbake, AnInterlacedPictureWiderThanTheScreenGivesPixbakesBytes) {
  test_support::TempFolder folder;
  folder.write("pixbake/.keep", "");
  folder.write("qdat/.keep", "");
  const samples::Picture picture = qdat_test::random_picture(333, 205, 11u, 256);
  gif_test::GifFile gif = gif_test::image_of(gif_test::Bytes(picture.pixels.begin(), picture.pixels.end()), 333, 205, 8);
  gif.image_flags = 0x40;
  const gif_test::Bytes bytes = gif.make();
  folder.write("laced.gif", std::string(bytes.begin(), bytes.end()));
  for (const char* target : {"MENU.DAT", "FIXED.DAT"}) {
    SCOPED_TRACE(target);
    ASSERT_EQ(qdat_test::pixbake(folder, "pixbake/", "", target, "laced.gif").status, 0);
    const test_support::ProgramRun ours =
        qdat(folder, {"import", "laced.gif", target, "-o", "qdat", "--mask", "--crop", "--index"});
    ASSERT_EQ(ours.status, 0) << ours.err;
    EXPECT_TRUE(folder.read(std::string("qdat/") + target) == folder.read(std::string("pixbake/") + target));
  }
  const test_support::ProgramRun checked = qdat(folder, {"check", "laced.gif"});
  EXPECT_NE(checked.out.find("laced.gif: GIF, 333 x 205, 256 colours in its palette, interlaced;"), std::string::npos)
      << checked.out;
}

TEST(QdatAgainstTarvo, MovingWritesTarvosBytes) {
  test_support::TempFolder folder;
  folder.write("tarvo/.keep", "");
  folder.write("qdat/.keep", "");
  const encode::Target moving = *encode::find_target("MOVING.DAT");
  const std::vector<Case> all = cases();
  for (const Case& c : all) {
    ASSERT_EQ(samples::write_gif(folder / (c.name + ".gif"), c.picture,
                                 c.own_palette ? qdat_test::target_table(moving) : grey_table(), c.colours),
              "");
  }
  const std::vector<std::vector<std::string>> triples{{"card.gif", "strip.gif", "card.gif"},
                                                      {"busy.gif", "small.gif", "large.gif"}};
  for (const std::vector<std::string>& triple : triples) {
    SCOPED_TRACE(triple[0] + " " + triple[1] + " " + triple[2]);
    const bool own = triple[0] == "card.gif";
    const test_support::ProgramRun tool = qdat_test::tarvo(folder, "tarvo/", "", triple);
    ASSERT_EQ(tool.status, 0) << tool.err;
    std::vector<std::string> arguments{"moving", triple[0], triple[1], triple[2], "-o", "qdat"};
    if (!own) arguments.insert(arguments.end(), tools_rules.begin(), tools_rules.end());
    const test_support::ProgramRun ours = qdat(folder, arguments);
    ASSERT_EQ(ours.status, 0) << ours.err;
    const std::string expected = folder.read("tarvo/MOVING.DAT");
    ASSERT_EQ(expected.size(), encode::moving_file_bytes);
    EXPECT_TRUE(folder.read("qdat/MOVING.DAT") == expected);
  }
}

}  // namespace
