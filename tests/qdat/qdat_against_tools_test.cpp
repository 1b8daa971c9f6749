// SPDX-License-Identifier: MIT
// import against pixbake and moving against tarvo, the built programs driven
// through pipes on the same pictures: the files must be identical. Pictures
// the tools take but qdat refuses by default go through with the flags that
// keep the tools' rules.
#include <filesystem>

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
  examples::Picture picture;
  bool own_palette;  // in the target's palette (taken as it is) or grey (needs the tools' rules)
  int colours;
};

std::vector<Case> cases() {
  return {
      {"card", examples::test_card(), true, 16},
      {"strip", examples::two_band_strip(), true, 16},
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
      ASSERT_EQ(examples::write_gif(folder / picture, c.picture,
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
  const examples::Picture picture = qdat_test::random_picture(333, 205, 11u, 256);
  gif_test::GifFile gif =
      gif_test::image_of(gif_test::Bytes(picture.pixels.begin(), picture.pixels.end()), 333, 205, 8);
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
    ASSERT_EQ(examples::write_gif(folder / (c.name + ".gif"), c.picture,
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

// `picture` as a file that ends right after the codes of its first `rows`
// rows: no end code, no terminator, no trailer, as some paint programs and
// web tools leave them (or a download cut short).
std::string cut_after_rows(const examples::Picture& picture, int rows) {
  const gif_test::Bytes all(picture.pixels.begin(), picture.pixels.end());
  gif_test::GifFile gif =
      gif_test::image_of(all, static_cast<uint16_t>(picture.width), static_cast<uint16_t>(picture.height), 8);
  const gif_test::Bytes first_rows(all.begin(), all.begin() + picture.width * rows);
  gif.data = gif_test::sub_blocks(gif_test::lzw_encode(first_rows, 8, true, /*end_code=*/false), 255,
                                  /*terminate=*/false);
  gif.after_data = {};
  const gif_test::Bytes file = gif.make();
  return std::string(file.begin(), file.end());
}

const std::string ends_early_reason = "' ends early (unexpected end of file); every row of the picture was read.\n";

std::string ends_early(const std::string& name) { return "qdat: Warning: '" + name + ends_early_reason; }

// A picture whose decode fails only after every row the target reads was
// drawn is written as pixbake and tarvo write it, with their warning; one
// that fails a row sooner is refused and nothing is written.
TEST(QdatAgainstTools, APictureThatEndsAfterTheRowsTheTargetReadsIsTakenAsTheToolsTakeIt) {
  test_support::TempFolder folder;
  const examples::Picture busy = qdat_test::random_picture(320, 200, 21u, 256);
  folder.write("all.gif", cut_after_rows(busy, 200));
  folder.write("rows199.gif", cut_after_rows(busy, 199));
  folder.write("rows33.gif", cut_after_rows(busy, 33));  // FIXED.DAT reads rows 0..15 and 17..32
  folder.write("rows32.gif", cut_after_rows(busy, 32));
  const struct {
    const char* target;
    const char* picture;
    bool taken;
  } cases[] = {
      {"MENU.DAT", "all.gif", true},     {"MENU.DAT", "rows199.gif", false}, {"FIXED.DAT", "all.gif", true},
      {"FIXED.DAT", "rows33.gif", true}, {"FIXED.DAT", "rows32.gif", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.target) + " from " + c.picture);
    for (const char* sub : {"pixbake", "qdat"}) {
      std::filesystem::remove_all(folder / sub);
      folder.write(std::string(sub) + "/.keep", "");
    }
    const test_support::ProgramRun tool = qdat_test::pixbake(folder, "pixbake/", "", c.target, c.picture);
    EXPECT_EQ(tool.status, c.taken ? 0 : 1);
    const test_support::ProgramRun ours =
        qdat(folder, {"import", c.picture, c.target, "-o", "qdat", "--mask", "--crop", "--index"});
    const test_support::ProgramRun checked =
        qdat(folder, {"check", c.picture, "--for", c.target, "--mask", "--crop", "--index"});
    if (!c.taken) {
      EXPECT_EQ(ours.status, 1);
      EXPECT_EQ(ours.err, "qdat: can't load '" + std::string(c.picture) + "': unexpected end of file\n");
      EXPECT_EQ(folder.names("qdat"), std::vector<std::string>{".keep"});
      EXPECT_EQ(checked.status, 1);
      continue;
    }
    // pixbake names it with its load folder, the current one.
    EXPECT_NE(tool.out.find("Warning: '.\\" + std::string(c.picture) + ends_early_reason), std::string::npos)
        << tool.out;
    EXPECT_EQ(ours.status, 0) << ours.err;
    EXPECT_EQ(ours.err, ends_early(c.picture));
    EXPECT_TRUE(folder.read(std::string("qdat/") + c.target) == folder.read(std::string("pixbake/") + c.target));
    EXPECT_EQ(checked.status, 0) << checked.err;
    EXPECT_NE(checked.out.find(std::string(c.picture) +
                               ": ends early (unexpected end of file); every row of the picture was read\n"),
              std::string::npos)
        << checked.out;
  }

  // FIXED.DAT's 640 x 16 strip reads all its 16 rows.
  const examples::Picture strip = qdat_test::random_picture(640, 16, 22u, 16);
  folder.write("strip.gif", cut_after_rows(strip, 16));
  folder.write("strip15.gif", cut_after_rows(strip, 15));
  ASSERT_EQ(examples::write_gif(folder / "whole.gif", strip, grey_table(), 16), "");
  const test_support::ProgramRun whole = qdat(folder, {"import", "whole.gif", "FIXED.DAT", "-o", "pixbake", "--index"});
  ASSERT_EQ(whole.status, 0) << whole.err;
  const test_support::ProgramRun cut = qdat(folder, {"import", "strip.gif", "FIXED.DAT", "-o", "qdat", "--index"});
  EXPECT_EQ(cut.status, 0) << cut.err;
  EXPECT_EQ(cut.err, ends_early("strip.gif"));
  EXPECT_TRUE(folder.read("qdat/FIXED.DAT") == folder.read("pixbake/FIXED.DAT"));
  const test_support::ProgramRun short_strip =
      qdat(folder, {"import", "strip15.gif", "FIXED.DAT", "-o", "qdat", "--index"});
  EXPECT_EQ(short_strip.status, 1);
  EXPECT_EQ(short_strip.err, "qdat: can't load 'strip15.gif': unexpected end of file\n");
  EXPECT_TRUE(folder.read("qdat/FIXED.DAT") == folder.read("pixbake/FIXED.DAT"));

  // MOVING.DAT: tarvo's bytes and warning for each picture; a picture a row short writes nothing.
  for (const char* sub : {"tarvo", "qdat"}) {
    std::filesystem::remove_all(folder / sub);
    folder.write(std::string(sub) + "/.keep", "");
  }
  const test_support::ProgramRun tool = qdat_test::tarvo(folder, "tarvo/", "", {"all.gif", "all.gif", "all.gif"});
  ASSERT_EQ(tool.status, 0) << tool.err;
  EXPECT_NE(tool.out.find("Warning: 'all.gif" + ends_early_reason), std::string::npos) << tool.out;
  const test_support::ProgramRun ours =
      qdat(folder, {"moving", "all.gif", "all.gif", "all.gif", "-o", "qdat", "--mask", "--crop", "--index"});
  EXPECT_EQ(ours.status, 0) << ours.err;
  EXPECT_EQ(ours.err, ends_early("all.gif") + ends_early("all.gif") + ends_early("all.gif"));
  EXPECT_TRUE(folder.read("qdat/MOVING.DAT") == folder.read("tarvo/MOVING.DAT"));
  const test_support::ProgramRun short_one =
      qdat(folder, {"moving", "all.gif", "rows199.gif", "all.gif", "-o", "qdat", "--mask", "--crop", "--index"});
  EXPECT_EQ(short_one.status, 1);
  EXPECT_NE(short_one.err.find("qdat: can't load 'rows199.gif': unexpected end of file\n"), std::string::npos);
  EXPECT_TRUE(folder.read("qdat/MOVING.DAT") == folder.read("tarvo/MOVING.DAT"));
}

}  // namespace
