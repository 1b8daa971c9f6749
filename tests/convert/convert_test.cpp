// SPDX-License-Identifier: MIT
// The conversion the three programs share, on a fresh machine per test: which
// decodes give a picture, what the decoder told of it, which writer a target
// gets, and MOVING.DAT put in place only whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "convert/moving_dat_builder.h"
#include "convert/picture_load.h"
#include "convert/target_write.h"
#include "gif_builder.h"
#include "planar_reference.h"
#include "platform/machine.h"
#include "platform/null_console.h"
#include "screen/screen_surface.h"
#include "temp_folder.h"

namespace {

using gif_test::Bytes;

// A file that cannot be opened reads as empty, so a missing file fails a comparison with expected
// bytes instead of throwing. Binary mode keeps the bytes as they are on platforms that translate
// line ends.
Bytes read_file(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return Bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// An existing file is cut to nothing first. The stream closes on return, so the bytes are in the
// file before the next step opens it.
void write_file(const std::filesystem::path& path, const Bytes& bytes) {
  std::ofstream out(path, std::ios::binary);
  out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Colour (x + 3 * y) % 16: every row differs from the next.
Bytes stripes(int width, int height) {
  // The values stay in 0..15, so they fit the 4-bit code size the tests encode with. Row 1 starts
  // at colour 3, row 2 at 6; the pattern repeats after 16 rows and after 16 columns.
  Bytes pixels;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) pixels.push_back(static_cast<uint8_t>((x + 3 * y) % 16));
  return pixels;
}

// The name must match exactly. The result refers to the entry in encode::targets itself, and an
// unknown name throws, so a misspelt target fails the test at once.
const encode::Target& target(std::string_view name) {
  for (const encode::Target& t : encode::targets) {
    if (t.name == name) return t;
  }
  throw std::logic_error("no such target");
}

// The order of the members matters: the surface is built from the machine's VGA and the console,
// and the folder from the scratch path, so each must come after what it uses.
struct Convert : ::testing::Test {
  std::unique_ptr<platform::Machine> machine = std::make_unique<platform::Machine>();
  platform::console::NullConsole console;
  screen::ScreenSurface surface{machine->vga, console};
  std::unique_ptr<decoder::DecoderWorkspace> workspace = convert::reserve_workspace();
  test_support::TempFolder scratch;
  std::filesystem::path folder{scratch.path()};

  void SetUp() override {
    // A fatal failure here keeps the test body from running, so the tests may dereference the
    // workspace without asking again.
    ASSERT_TRUE(workspace);
    surface.set_graphics_mode();
  }

  // The DOS path of a file in the scratch folder.
  std::string dos_path(const std::string& name) const { return test_support::dos_path_of(folder / name); }

  // Returns the DOS path, ready for load_gif. A name used twice is overwritten, which lets a loop
  // of cases share one file name.
  std::string put_gif(const std::string& name, const gif_test::GifFile& gif) {
    write_file(folder / name, gif.make());
    return dos_path(name);
  }
};

// The fields failed and usable are separate answers: a decode can end in an error and still leave
// every row the target needs.
struct LoadCase {
  const char* what;
  int width;
  int height;
  const char* target;
  bool end_code;
  bool cut_in_half;  // the file ends halfway through its data
  bool failed;
  bool usable;
};

// A missing end code makes the decode fail, yet the picture stays usable because its rows are all
// there. A cut through the data loses rows the target reads, so it is not. Rows the target reads
// below the picture's own height do not count against it: 16 rows are enough even for MENU.DAT.
TEST_F(Convert, APictureIsTakenWhenWholeOrWhenItEndsOnlyAfterEveryRowTheTargetReads) {
  const LoadCase cases[] = {
      {"whole", 320, 200, "MENU.DAT", true, false, false, true},
      {"without its end code", 320, 200, "MENU.DAT", false, false, true, true},
      {"cut in the middle", 320, 200, "MENU.DAT", true, true, true, false},
      {"MOVING.DAT block without its end code", 320, 200, "MOVING.DAT", false, false, true, true},
      // FIXED.DAT reads rows 0..15 and 17..32; a 16-row picture covers only the first band.
      {"one band of FIXED.DAT without its end code", 320, 16, "FIXED.DAT", false, false, true, true},
      {"a picture of 16 rows for a full-screen target", 320, 16, "MENU.DAT", false, false, true, true},
      {"FIXED.DAT's second band cut off", 320, 33, "FIXED.DAT", true, true, true, false},
  };
  for (const LoadCase& c : cases) {
    SCOPED_TRACE(c.what);
    gif_test::GifFile gif = gif_test::image_of(stripes(c.width, c.height), static_cast<uint16_t>(c.width),
                                               static_cast<uint16_t>(c.height), 4);
    // A file without its end code ends right after its last data byte: no terminator, no trailer.
    gif.data =
        gif_test::sub_blocks(gif_test::lzw_encode(stripes(c.width, c.height), 4, true, c.end_code), 255, c.end_code);
    // Halving drops the end code and the block terminator along with the later pixels. In the
    // 33-row case the lost part includes rows of the second band, 17..32.
    if (c.cut_in_half) gif.data.resize(gif.data.size() / 2);
    // Whatever follows the image data has to go too, or the decoder would find more bytes where
    // the file is meant to end.
    if (c.cut_in_half || !c.end_code) gif.after_data.clear();
    // The cases share one machine, so each sets the mode again before it loads.
    surface.set_graphics_mode();
    const convert::GifLoad load = convert::load_gif(*machine, *workspace, put_gif("P.GIF", gif), target(c.target));
    EXPECT_EQ(load.failed, c.failed);
    EXPECT_EQ(load.usable(), c.usable);
    // A failed load must carry a real error code, and its reason must be the decoder's own text
    // for that code.
    if (c.failed) {
      EXPECT_NE(load.error, decoder::GIF_OK);
      EXPECT_EQ(load.reason(), decoder::gif_describe_error(load.error));
    }
    // Checked for failed loads too: the size comes from the header, which has been read by the
    // time the data run out.
    EXPECT_EQ(load.facts.size, (encode::PictureSize{c.width, c.height}));
  }
}

// Here failed and not usable go together, since no row was ever decoded. The reason is the text of
// the DOS error from the open.
TEST_F(Convert, AMissingFileGivesNoPictureAndSaysWhy) {
  const convert::GifLoad load = convert::load_gif(*machine, *workspace, dos_path("NONE.GIF"), target("MENU.DAT"));
  EXPECT_TRUE(load.failed);
  EXPECT_FALSE(load.usable());
  EXPECT_EQ(load.reason(), "file not found");
}

TEST_F(Convert, TheFactsAreWhatTheHeaderSays) {
  gif_test::GifFile gif = gif_test::image_of(stripes(16, 8), 16, 8, 4);
  // The logical screen is made larger than the 16 x 8 image, so the size check shows that the
  // facts take 320 x 200 from the screen and not from the image.
  gif.screen_width = 320;
  gif.screen_height = 200;
  gif.image_flags = 0x40;            // interlaced: rows 0, 8, ... first; stripes look alike in any order for the facts
  gif.table = {0, 0, 0, 255, 0, 0};  // colour 1 is red; the rest of the 16 a grey ramp
  // Register 200 lies beyond the picture's 16 colours. The load must leave it alone, and the facts
  // must still report it.
  machine->vga.dac[200] = {1, 2, 3};
  const convert::GifLoad load = convert::load_gif(*machine, *workspace, put_gif("F.GIF", gif), target("MENU.DAT"));
  ASSERT_FALSE(load.failed) << load.reason();
  EXPECT_EQ(load.facts.size, (encode::PictureSize{320, 200}));
  EXPECT_EQ(load.facts.palette_entries, 16);
  EXPECT_TRUE(load.facts.interlaced);
  // The picture's table over what the DAC held: 8-bit levels as the DAC's 6.
  EXPECT_EQ(load.facts.colours[1], (platform::vga::DacRegister{63, 0, 0}));
  EXPECT_EQ(load.facts.colours[200], (platform::vga::DacRegister{1, 2, 3}));
  // The facts hold the whole DAC as it stands after the load, not just the entries the picture
  // brought.
  EXPECT_EQ(load.facts.colours, machine->vga.dac);

  gif_test::GifFile bare = gif_test::image_of(stripes(16, 8), 16, 8, 4);
  // Without a global table the load still succeeds, and the count of palette entries is 0 instead
  // of the 16 above.
  bare.global_table = false;
  const convert::GifLoad without = convert::load_gif(*machine, *workspace, put_gif("B.GIF", bare), target("MENU.DAT"));
  ASSERT_FALSE(without.failed) << without.reason();
  EXPECT_EQ(without.facts.palette_entries, 0);
  EXPECT_FALSE(without.facts.interlaced);
}

TEST_F(Convert, TheWideLimitsPutRowsOf640BytesOnTheSameScreen) {
  // Eight rows at 640 bytes each take 5,120 bytes, which is 16 screen rows of 320.
  const Bytes pixels = stripes(320, 8);
  const std::string path = put_gif("W.GIF", gif_test::image_of(pixels, 320, 8, 4));
  const convert::GifLoad wide =
      convert::load_gif(*machine, *workspace, path, target("MOVING.DAT"), convert::ScreenLimits::limits_640x480);
  ASSERT_FALSE(wide.failed) << wide.reason();
  // Picture row y starts 640 bytes after row y - 1: at screen row 2 * y.
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 320; ++x) {
      // Pixel (5, 3) goes to offset 640 * 3 + 5 = 1925, which the 320-byte screen shows at (5, 6).
      // The odd row below it is the unused second half of the 640 bytes and stays 0.
      ASSERT_EQ(surface.read_pixel(x, 2 * y), pixels[static_cast<std::size_t>(320 * y + x)]) << x << "," << y;
      ASSERT_EQ(surface.read_pixel(x, 2 * y + 1), 0) << x << "," << y;
    }
  }
}

TEST_F(Convert, AStripPictureIsDrawnIntoFixedDatsBandsWithItsFirstDecodesColours) {
  const Bytes pixels = stripes(640, 16);
  const std::string path = put_gif("S.GIF", gif_test::image_of(pixels, 640, 16, 4));
  const encode::Target& fixed = target("FIXED.DAT");
  // The ordinary load comes first because it puts the picture's colours in the DAC; the strip load
  // after it is held to those same colours.
  const convert::GifLoad first = convert::load_gif(*machine, *workspace, path, fixed);
  ASSERT_FALSE(first.failed);
  // This is a copy, so it still shows the state after the first decode once the second has run.
  const auto colours = machine->vga.dac;
  const convert::GifLoad strip = convert::load_gif_strip(*machine, surface, *workspace, path);
  ASSERT_FALSE(strip.failed) << strip.reason();
  for (int r = 0; r < 16; ++r) {
    for (int x = 0; x < 640; ++x) {
      // The left half of the 640 columns goes to rows 0..15 and the right half to rows 17..32:
      // pixel (325, 2) is expected at screen (5, 19).
      const int on_screen = x < 320 ? surface.read_pixel(x, r) : surface.read_pixel(x - 320, r + 17);
      ASSERT_EQ(on_screen, pixels[static_cast<std::size_t>(640 * r + x)]) << x << "," << r;
    }
  }
  EXPECT_EQ(surface.read_pixel(0, 16), 0);  // the row between the bands is no part of the strip
  EXPECT_EQ(machine->vga.dac, colours);
  EXPECT_EQ(strip.facts.colours, colours);
  EXPECT_EQ(first.facts.colours, colours);
}

// Sets all 64,000 pixels, so nothing a writer left on the screen survives into the next picture.
void paint(screen::ScreenSurface& surface, const planar_reference::Pixels& pixels) {
  for (int y = 0; y < 200; ++y)
    for (int x = 0; x < 320; ++x) surface.set_pixel(x, y, planar_reference::pixel(pixels, x, y));
}

TEST_F(Convert, EachTargetGetsTheWriterOfItsLayout) {
  // The expected bytes are worked out from these pixels alone, without the surface, so a mistake
  // in drawing or reading the screen cannot hide in both sides.
  const planar_reference::Pixels pixels = planar_reference::busy_picture();
  const struct {
    const char* name;
    Bytes expected;
  } cases[] = {
      {"MENU.DAT", planar_reference::expected_screen_block(pixels)},
      {"CONTROLS.DAT", planar_reference::expected_screen_block(pixels)},
      {"FIXED.DAT", planar_reference::expected_strip(pixels)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The picture is painted again for every target because a writer draws on the screen while it
    // reads it.
    surface.set_graphics_mode();
    paint(surface, pixels);
    const encode::WriteResult written = convert::write_target(surface, machine->dos, target(c.name), dos_path(c.name));
    ASSERT_TRUE(written.ok()) << encode::describe_write_result(written);
    EXPECT_EQ(read_file(folder / c.name), c.expected);
  }
  // The full-screen writer marks what it read in colour 2; the strip writer draws its line in 2 as well.
  EXPECT_EQ(convert::full_screen_mark_colour, 2.0f);
}

// The single-picture call must refuse this target, name the file in its result and leave no file
// behind, not even an empty one.
TEST_F(Convert, MovingDatIsNotWrittenAsOnePicture) {
  const encode::WriteResult written =
      convert::write_target(surface, machine->dos, target("MOVING.DAT"), dos_path("MOVING.DAT"));
  EXPECT_FALSE(written.ok());
  EXPECT_EQ(written.file, dos_path("MOVING.DAT"));
  EXPECT_FALSE(std::filesystem::exists(folder / "MOVING.DAT"));
}

TEST_F(Convert, MovingDatTakesThreeBlocksAndReplacesTheOldFileOnlyAtTheCommit) {
  // Three bytes stand for the old file. They can't be mistaken for a block, so any early
  // replacement shows.
  write_file(folder / "MOVING.DAT", Bytes{1, 2, 3});
  const planar_reference::Pixels pixels = planar_reference::busy_picture();
  Bytes expected;
  {
    // The inner scope ends the builder before the folder is counted, so a working file it failed
    // to remove would be seen.
    convert::MovingDatBuilder builder(machine->dos, dos_path("MOVING.DAT"));
    ASSERT_TRUE(builder.open().ok());
    for (int block = 0; block < 3; ++block) {
      // Painted anew in each round, because add_block leaves the screen blank.
      paint(surface, pixels);
      ASSERT_TRUE(builder.add_block(surface).ok());
      EXPECT_EQ(surface.read_pixel(5, 5), 0);  // each block blanks the screen behind it
      const Bytes one = planar_reference::expected_screen_block(pixels);
      expected.insert(expected.end(), one.begin(), one.end());
      // Read after each block: the old content must stay whole until the commit, however many
      // blocks have been taken.
      EXPECT_EQ(read_file(folder / "MOVING.DAT"), (Bytes{1, 2, 3}));
    }
    ASSERT_TRUE(builder.commit().ok());
  }
  EXPECT_EQ(read_file(folder / "MOVING.DAT"), expected);
  // One entry means that the commit left MOVING.DAT and no working file beside it.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

TEST_F(Convert, AMovingDatLeftUncommittedLeavesTheOldFileAndNothingElse) {
  write_file(folder / "MOVING.DAT", Bytes{9});
  {
    // One block is added and the builder goes out of scope without a commit; its destructor has to
    // discard what was written.
    convert::MovingDatBuilder builder(machine->dos, dos_path("MOVING.DAT"));
    ASSERT_TRUE(builder.open().ok());
    ASSERT_TRUE(builder.add_block(surface).ok());
  }
  EXPECT_EQ(read_file(folder / "MOVING.DAT"), (Bytes{9}));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), std::filesystem::directory_iterator()), 1);
}

// The missing folder is reported before any block is taken, and the result carries the path the
// caller gave, not the name of a working file.
TEST_F(Convert, AMovingDatInAMissingFolderFailsAtOpenNamingMovingDat) {
  convert::MovingDatBuilder builder(machine->dos, dos_path("NOWHERE\\MOVING.DAT"));
  const encode::WriteResult opened = builder.open();
  EXPECT_FALSE(opened.ok());
  EXPECT_EQ(opened.error, platform::dos::path_not_found);
  EXPECT_EQ(opened.file, dos_path("NOWHERE\\MOVING.DAT"));
}

}  // namespace
