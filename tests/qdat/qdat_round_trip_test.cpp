// SPDX-License-Identifier: MIT
// export then import (and moving) give back the very bytes of every target,
// for random planar data and for the sample pictures, through GIF and PNG.
#include "examples/sample_pictures.h"
#include "qdat_fixture.h"

namespace {

using qdat_test::qdat;

// The flag is a list so that it can be appended to an argument list unconditionally: GIF adds
// nothing, being what export writes by default, and PNG adds one word. The extension is in
// capitals because the exported names keep the capitals of names such as MENU.DAT.
struct Format {
  const char* name;
  std::vector<std::string> flag;
  const char* extension;
};
const Format formats[] = {{"GIF", {}, ".GIF"}, {"PNG", {"--png"}, ".PNG"}};

// Takes everything before the first dot, so "MENU.DAT" gives "MENU". Without a dot, find returns
// npos and the whole name comes back.
std::string stem(std::string_view target) { return std::string(target.substr(0, target.find('.'))); }

TEST(QdatRoundTrip, EveryTargetOfRandomPlanarDataComesBackByteForByte) {
  for (const Format& format : formats) {
    for (const encode::Target& target : encode::targets) {
      SCOPED_TRACE(std::string(format.name) + " " + std::string(target.name));
      test_support::TempFolder folder;
      // The seed depends only on the size, so a failing run can be repeated with the same bytes; a
      // 32000 byte target uses seed 32077.
      const std::string original =
          qdat_test::random_bytes(target.file_bytes, 77u + static_cast<uint32_t>(target.file_bytes));
      folder.write("game/" + std::string(target.name), original);
      // Writing .keep makes the folder exist before -o names it.
      folder.write("back/.keep", "");

      std::vector<std::string> arguments{"export", "game/" + std::string(target.name), "-o", "pictures"};
      folder.write("pictures/.keep", "");
      arguments.insert(arguments.end(), format.flag.begin(), format.flag.end());
      const test_support::ProgramRun exported = qdat(folder, arguments);
      ASSERT_EQ(exported.status, 0) << exported.err;
      EXPECT_EQ(exported.err, "");

      test_support::ProgramRun imported;
      // MOVING.DAT is built from three pictures, which export numbers 1 to 3. Import does not
      // accept it as a target, so the moving command puts it together, with the pictures in that
      // order.
      if (target.layout == encode::TargetLayout::moving) {
        imported = qdat(folder, {"moving", "pictures/MOVING1" + std::string(format.extension),
                                 "pictures/MOVING2" + std::string(format.extension),
                                 "pictures/MOVING3" + std::string(format.extension), "-o", "back"});
      } else {
        imported = qdat(folder, {"import", "pictures/" + stem(target.name) + format.extension, std::string(target.name),
                                 "-o", "back"});
      }
      ASSERT_EQ(imported.status, 0) << imported.err;
      EXPECT_EQ(imported.err, "");
      EXPECT_TRUE(folder.read("back/" + std::string(target.name)) == original);
      // Nothing but the target may appear, so a leftover temporary file would fail here.
      EXPECT_EQ(folder.names("back"), (std::vector<std::string>{".keep", std::string(target.name)}));
    }
  }
}

TEST(QdatRoundTrip, FixedDatAsItsNaturalStripComesBackToo) {
  for (const Format& format : formats) {
    SCOPED_TRACE(format.name);
    test_support::TempFolder folder;
    const std::string original = qdat_test::random_bytes(encode::strip_file_bytes, 5u);
    folder.write("FIXED.DAT", original);
    folder.write("back/.keep", "");
    // Without -o the picture lands beside FIXED.DAT. The later import goes to back, so it cannot
    // pass by finding the input file.
    std::vector<std::string> arguments{"export", "FIXED.DAT", "--strip"};
    arguments.insert(arguments.end(), format.flag.begin(), format.flag.end());
    ASSERT_EQ(qdat(folder, arguments).status, 0);
    const test_support::ProgramRun checked = qdat(folder, {"check", std::string("FIXED") + format.extension});
    // The round trip alone would not show which shape was exported, because import takes FIXED.DAT
    // both as two bands and as a strip. The size reported by check settles it.
    EXPECT_NE(checked.out.find(", 640 x 16, 16 colours in its palette"), std::string::npos) << checked.out;
    ASSERT_EQ(qdat(folder, {"import", std::string("FIXED") + format.extension, "FIXED.DAT", "-o", "back"}).status, 0);
    EXPECT_TRUE(folder.read("back/FIXED.DAT") == original);
  }
}

TEST(QdatRoundTrip, SamplePicturesGoInOutAndInAgainUnchanged) {
  test_support::TempFolder folder;
  const encode::Target menu = *encode::find_target("MENU.DAT");
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  ASSERT_EQ(examples::write_gif(folder / "STRIP.GIF", examples::two_band_strip(), qdat_test::target_table(menu)), "");
  folder.write("first/.keep", "");
  folder.write("again/.keep", "");
  for (const Format& format : formats) {
    for (const auto& [picture, target] : {std::pair{"CARD.GIF", "MENU.DAT"}, std::pair{"STRIP.GIF", "FIXED.DAT"}}) {
      SCOPED_TRACE(std::string(format.name) + " " + picture);
      // This first import makes the reference file. The export and second import below must
      // reproduce it, which compares planar data with planar data whatever the picture format.
      ASSERT_EQ(qdat(folder, {"import", picture, target, "-o", "first"}).status, 0);
      std::vector<std::string> arguments{"export", std::string("first/") + target, "-o", "first"};
      arguments.insert(arguments.end(), format.flag.begin(), format.flag.end());
      ASSERT_EQ(qdat(folder, arguments).status, 0);
      ASSERT_EQ(qdat(folder, {"import", "first/" + stem(target) + format.extension, target, "-o", "again"}).status, 0);
      EXPECT_TRUE(folder.read(std::string("again/") + target) == folder.read(std::string("first/") + target));
    }
  }
}

TEST(QdatRoundTrip, TemplatesAreEmptyPicturesOfTheTargetsSizeAndPalette) {
  test_support::TempFolder folder;
  for (const encode::Target& target : encode::targets) {
    // A moving target needs three pictures, so the single import below could not take its
    // template.
    if (target.layout == encode::TargetLayout::moving) continue;
    SCOPED_TRACE(target.name);
    ASSERT_EQ(qdat(folder, {"template", std::string(target.name)}).status, 0);
    const test_support::ProgramRun imported =
        qdat(folder, {"import", stem(target.name) + ".GIF", std::string(target.name)});
    ASSERT_EQ(imported.status, 0) << imported.err;
    // Colour 0 has no bit set in any plane, so an empty picture becomes nothing but zero bytes.
    // The import runs without relaxing flags, so it would also have refused a wrong size or a
    // wrong colour 0.
    EXPECT_EQ(folder.read(std::string(target.name)), std::string(target.file_bytes, '\0'));
  }
}

}  // namespace
