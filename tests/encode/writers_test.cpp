// SPDX-License-Identifier: MIT
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>

#include "encode/reference/append_moving_strip.h"
#include "encode/write_moving_strip.h"
#include "encode/write_screen_dat.h"
#include "encode/write_strip_dat.h"
#include "encode_fixture.h"

namespace {

using encode_test::Bytes;
using encode_test::Pixels;

// Pixels not listed stay colour 0, and a later entry for the same point wins. Coordinates are not
// checked, so x must be within 0..319 and y within 0..199.
Pixels picture_with(std::initializer_list<std::tuple<int, int, uint8_t>> painted) {
  Pixels pixels{};
  for (auto [x, y, c] : painted) pixels[static_cast<std::size_t>(320 * y + x)] = c;
  return pixels;
}

// Offsets and values of the non-zero bytes of a file.
std::vector<std::pair<std::size_t, uint8_t>> non_zero(const Bytes& bytes) {
  std::vector<std::pair<std::size_t, uint8_t>> found;
  for (std::size_t i = 0; i < bytes.size(); ++i) {
    // Zero bytes are dropped, so missing or surplus zeros go unnoticed here; the callers check the
    // file size separately.
    if (bytes[i] != 0) found.emplace_back(i, bytes[i]);
  }
  return found;
}

using Placed = std::vector<std::pair<std::size_t, uint8_t>>;

// The eight pixels fill exactly one group, so each plane gets one byte. Since 8 is the only one of
// these colours with bit 3 set, plane 3 holds just the lowest bit, 1.
const Pixels colours_one_to_eight =
    picture_with({{0, 0, 1}, {1, 0, 2}, {2, 0, 3}, {3, 0, 4}, {4, 0, 5}, {5, 0, 6}, {6, 0, 7}, {7, 0, 8}});

// ---- full-screen targets ----

using ScreenDat = encode_test::WriterTest;

// A pixel (x, y) has its bit for plane p in byte 160 * y + 40 * p + x / 8, at bit 7 - x % 8. For
// (319, 199) that is 31840 + 39 = 31879 in plane 0, then 40 more for each further plane, at the
// lowest bit. Colours above 15 lose their high bits: 17 & 15 is 1, so only plane 0 is set.
TEST_F(ScreenDat, KnownPixelsGiveKnownBytes) {
  const struct {
    const char* name;
    Pixels pixels;
    Placed bytes;
  } cases[] = {
      {"colours 1 to 8 in row 0", colours_one_to_eight, {{0, 170}, {40, 102}, {80, 30}, {120, 1}}},
      {"colour 15 bottom right", picture_with({{319, 199, 15}}), {{31879, 1}, {31919, 1}, {31959, 1}, {31999, 1}}},
      {"colour 17 is colour 1", picture_with({{8, 3, 17}}), {{3 * 160 + 1, 128}}},
      {"colour 255 is colour 15", picture_with({{319, 199, 255}}), {{31879, 1}, {31919, 1}, {31959, 1}, {31999, 1}}},
      {"all colour 0", Pixels{}, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paint(c.pixels);
    ASSERT_TRUE(encode::write_screen_dat(surface, machine->dos, dos_path("MENU.DAT"), 2).ok());
    const Bytes file = encode_test::read_file(folder / "MENU.DAT");
    // 200 rows of four planes, 40 bytes each.
    EXPECT_EQ(file.size(), 32000u);
    EXPECT_EQ(non_zero(file), c.bytes);
  }
}

TEST_F(ScreenDat, EveryByteValueIsWrittenUnchanged) {
  const Pixels pixels = encode_test::busy_picture();
  const Bytes expected = encode_test::expected_screen_block(pixels);
  // In ASCII these are line feed, carriage return and Ctrl-Z, the bytes a text-mode write could
  // alter or treat as an end. The check makes sure the picture really produces them, as otherwise
  // the comparison below would prove less.
  for (uint8_t value : {10, 13, 26}) ASSERT_NE(std::find(expected.begin(), expected.end(), value), expected.end());
  paint(pixels);

  ASSERT_TRUE(encode::write_screen_dat(surface, machine->dos, dos_path("BACK.DAT"), 2).ok());
  EXPECT_EQ(encode_test::read_file(folder / "BACK.DAT"), expected);
}

TEST_F(ScreenDat, LeavesTheWholeScreenInTheMarkColourTakenToTheNearestInteger) {
  const struct {
    float mark;
    // Halves go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. The integer is then kept
    // modulo 256: 258 becomes 2 and -1 becomes 255.
    int colour;
  } cases[] = {{2, 2}, {2.5f, 2}, {3.5f, 4}, {258, 2}, {-1, 255}};
  for (const auto& c : cases) {
    // The previous pass left one flat colour behind, so the picture is painted afresh; otherwise
    // an unmarked pixel could pass by chance.
    paint(encode_test::busy_picture());
    ASSERT_TRUE(encode::write_screen_dat(surface, machine->dos, dos_path("GFX.DAT"), c.mark).ok());
    const Pixels after = screen_pixels();
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [&](uint8_t p) { return p == c.colour; })) << c.mark;
  }
}

TEST_F(ScreenDat, ReplacesAnExistingFileAndLeavesNothingElse) {
  // The old file is longer than the 32000 new bytes, so a write that did not cut it off would
  // leave a visible tail of 0xEE.
  encode_test::write_file(folder / "PANEL.DAT", Bytes(40000, 0xEE));
  paint(colours_one_to_eight);
  ASSERT_TRUE(encode::write_screen_dat(surface, machine->dos, dos_path("PANEL.DAT"), 2).ok());
  EXPECT_EQ(encode_test::read_file(folder / "PANEL.DAT"), encode_test::expected_screen_block(colours_one_to_eight));
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"PANEL.DAT"});
}

// ---- FIXED.DAT ----

using StripDat = encode_test::WriterTest;

// Strip row r takes 320 bytes, 80 for each plane, of which the first 40 come from screen row r and
// the last 40 from screen row r + 17. Pixel (0, 17) therefore starts at byte 40 and recurs every
// 80 bytes, while (319, 32) is the last bit of plane 0 in strip row 15, byte 15 * 320 + 79 = 4879.
TEST_F(StripDat, KnownPixelsGiveKnownBytes) {
  const struct {
    const char* name;
    Pixels pixels;
    Placed bytes;
  } cases[] = {
      {"colours 1 to 8 in row 0", colours_one_to_eight, {{0, 170}, {80, 102}, {160, 30}, {240, 1}}},
      {"colour 15 at row 17", picture_with({{0, 17, 15}}), {{40, 128}, {120, 128}, {200, 128}, {280, 128}}},
      {"colour 255 at row 17", picture_with({{0, 17, 255}}), {{40, 128}, {120, 128}, {200, 128}, {280, 128}}},
      {"colour 17 at the end of row 32", picture_with({{319, 32, 17}}), {{15 * 320 + 79, 1}}},
      {"only row 16 and rows below 32", picture_with({{0, 16, 15}, {100, 33, 7}, {319, 199, 255}}), {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    paint(c.pixels);
    ASSERT_TRUE(encode::write_strip_dat(surface, machine->dos, dos_path("FIXED.DAT")).ok());
    const Bytes file = encode_test::read_file(folder / "FIXED.DAT");
    EXPECT_EQ(file.size(), 5120u);
    EXPECT_EQ(non_zero(file), c.bytes);
  }
}

TEST_F(StripDat, ReadsTwoBandsAndMarksExactlyThem) {
  const Pixels pixels = encode_test::busy_picture();
  const Bytes expected = encode_test::expected_strip(pixels);
  for (uint8_t value : {10, 13, 26}) ASSERT_NE(std::find(expected.begin(), expected.end(), value), expected.end());
  paint(pixels);

  ASSERT_TRUE(encode::write_strip_dat(surface, machine->dos, dos_path("FIXED.DAT")).ok());
  EXPECT_EQ(encode_test::read_file(folder / "FIXED.DAT"), expected);

  const Pixels after = screen_pixels();
  for (int y = 0; y < 200; ++y) {
    // Row 16 lies between the bands and must keep its pixels, as must everything from row 33 down.
    const bool in_band = y <= 15 || (y >= 17 && y <= 32);
    for (int x = 0; x < 320; ++x) {
      ASSERT_EQ(encode_test::pixel(after, x, y), in_band ? 2 : encode_test::pixel(pixels, x, y)) << x << "," << y;
    }
  }
}

TEST_F(StripDat, ReplacesAnExistingFile) {
  encode_test::write_file(folder / "FIXED.DAT", Bytes(9000, 0x1A));
  ASSERT_TRUE(encode::write_strip_dat(surface, machine->dos, dos_path("FIXED.DAT")).ok());
  // Nothing was painted, so the expected zeros rely on the fixture starting with a screen of
  // colour 0. The 9000 old bytes must shrink to 5120.
  EXPECT_EQ(encode_test::read_file(folder / "FIXED.DAT"), Bytes(5120, 0));
  EXPECT_EQ(scratch.names(), std::vector<std::string>{"FIXED.DAT"});
}

// ---- MOVING.DAT blocks ----

using MovingStrip = encode_test::WriterTest;

TEST_F(MovingStrip, KnownPixelsGiveKnownBlocks) {
  const struct {
    const char* name;
    Pixels pixels;
    Placed bytes;
  } cases[] = {
      {"colours 1 to 8 in row 0", colours_one_to_eight, {{0, 170}, {40, 102}, {80, 30}, {120, 1}}},
      {"colour 15 bottom right", picture_with({{319, 199, 15}}), {{31879, 1}, {31919, 1}, {31959, 1}, {31999, 1}}},
      {"colour 255 bottom right", picture_with({{319, 199, 255}}), {{31879, 1}, {31919, 1}, {31959, 1}, {31999, 1}}},
      {"colour 17 is colour 1", picture_with({{8, 3, 17}}), {{3 * 160 + 1, 128}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // This writer appends, so without the removal each case would find its block behind those of
    // the earlier cases and the size check would fail.
    std::filesystem::remove(folder / "MOVING.DAT");
    paint(c.pixels);
    ASSERT_TRUE(encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5).ok());
    const Bytes file = encode_test::read_file(folder / "MOVING.DAT");
    EXPECT_EQ(file.size(), 32000u);
    EXPECT_EQ(non_zero(file), c.bytes);
  }
}

TEST_F(MovingStrip, EachCallAppendsOneBlockAndBlanksTheScreen) {
  // The first block ends in byte 26: bit 3 of the last eight pixels is 0,0,0,1,1,0,1,0.
  Pixels first{};
  // Colour 8 sets plane 3 alone, and the last byte of that plane in row 199 is the last byte of
  // the block. 0x1A has its bits set at k = 3, 4 and 6, so pixels 315, 316 and 318 get colour 8.
  // An append that took a trailing 26 for an end-of-file mark would lose that byte.
  for (int k = 0; k < 8; ++k) first[static_cast<std::size_t>(320 * 199 + 312 + k)] = (0x1A >> (7 - k)) & 1 ? 8 : 0;
  const Pixels second = encode_test::busy_picture();
  const Pixels third = colours_one_to_eight;

  Bytes expected = {'o', 'l', 'd'};  // what the file held before stays in front
  // Three bytes in front also put each block at an offset that is no multiple of 32000, so the
  // writer has to go by the real end of the file.
  encode_test::write_file(folder / "MOVING.DAT", expected);
  // Pointers spare a copy of each picture.
  for (const Pixels* picture : std::initializer_list<const Pixels*>{&first, &second, &third}) {
    paint(*picture);
    const Bytes block = encode_test::expected_screen_block(*picture);
    expected.insert(expected.end(), block.begin(), block.end());

    ASSERT_TRUE(encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5).ok());
    // Comparing the whole file after each call shows that the earlier blocks are untouched as well
    // as that the new one is right.
    EXPECT_EQ(encode_test::read_file(folder / "MOVING.DAT"), expected);
    const Pixels after = screen_pixels();
    EXPECT_TRUE(std::all_of(after.begin(), after.end(), [](uint8_t p) { return p == 0; }));
  }
  EXPECT_EQ(expected.size(), 3u + 96000u);
  EXPECT_EQ(expected[3 + 31999], 26);
}

TEST_F(MovingStrip, CreatesAMissingFileAndIgnoresTheChannelNumber) {
  paint(encode_test::busy_picture());
  ASSERT_TRUE(encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5).ok());
  // The first call blanked the screen, so the same picture has to be painted again for the two
  // files to be equal.
  paint(encode_test::busy_picture());
  ASSERT_TRUE(encode::reference::write_moving_strip(surface, machine->dos, dos_path("OTHER.DAT"), 99).ok());
  EXPECT_EQ(encode_test::read_file(folder / "MOVING.DAT").size(), 32000u);
  EXPECT_EQ(encode_test::read_file(folder / "MOVING.DAT"), encode_test::read_file(folder / "OTHER.DAT"));
}

// ---- progress marks ----

// Checks, each time the picture is said to have changed, that exactly one
// more group of eight has been marked, the next in the writer's reading order,
// and that nothing else on the screen differs from the picture as painted.
struct MarkWatcher : platform::vga::DisplayObserver {
  // Held by reference, so the adapter must outlive the watcher and its picture is read live at
  // each notification.
  const platform::vga::VgaAdapter& vga;
  std::vector<int> order;  // screen offsets in reading order
  Pixels expected;         // the picture with the marks seen so far
  uint8_t mark;
  std::size_t marked = 0;  // pixels of `order` marked so far
  int changes = 0;
  // Once false it stays false, so one check at the end covers the whole run.
  bool in_order = true;

  // `before` must be the picture exactly as painted, because each later comparison starts from it.
  MarkWatcher(const platform::vga::VgaAdapter& v, std::vector<int> o, const Pixels& before, uint8_t m)
      : vga(v), order(std::move(o)), expected(before), mark(m) {}

  void picture_changed() override {
    ++changes;
    // Counts how far the marks now reach. This works only if no pixel of `order` had the mark
    // colour beforehand: one lying right after a finished group would be counted as a ninth mark.
    std::size_t now = marked;
    while (now < order.size() && vga.linear[static_cast<std::size_t>(order[now])] == mark) ++now;
    if (now != marked + 8) in_order = false;
    // Catches up even after a wrong step, so that the next notification is judged from where the
    // marks really are.
    for (; marked < now; ++marked) expected[static_cast<std::size_t>(order[marked])] = mark;
    // Compares the whole picture, which also finds marks set ahead of their turn or outside
    // `order`.
    if (std::memcmp(expected.data(), vga.linear.data(), expected.size()) != 0) in_order = false;
  }
};

// Whole screen rows: for r = 0..count-1, row first + r for each first in turn.
std::vector<int> rows_in_order(std::initializer_list<int> first_rows, int count) {
  // For first rows 0 and 17 with a count of 16 the rows come as 0, 17, 1, 18 and so on up to 15,
  // 32, which gives 10240 offsets. That is how a strip row is read: its left half, then its right
  // half.
  std::vector<int> order;
  for (int r = 0; r < count; ++r)
    for (int first : first_rows)
      for (int x = 0; x < 320; ++x) order.push_back(320 * (first + r) + x);
  return order;
}

using Marks = encode_test::WriterTest;

TEST_F(Marks, ComeGroupByGroupInReadingOrderEachOneShown) {
  // A picture without the mark colours, so every mark can be seen.
  Pixels pixels = encode_test::busy_picture();
  // Both mark colours, 0 and 2, are replaced by 5, so one picture serves all three writers.
  for (uint8_t& p : pixels) p = static_cast<uint8_t>(p == 0 || p == 2 ? 5 : p);
  const struct {
    const char* name;
    std::vector<int> order;
    uint8_t mark;
    // The lambdas only run in the loop below, after the picture has been painted for their turn.
    std::function<bool()> write;
  } writers[] = {
      {"full screen", rows_in_order({0}, 200), 2,
       [&] { return encode::write_screen_dat(surface, machine->dos, dos_path("MENU.DAT"), 2).ok(); }},
      {"MOVING.DAT block", rows_in_order({0}, 200), 0,
       [&] { return encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5).ok(); }},
      {"FIXED.DAT", rows_in_order({0, 17}, 16), 2,
       [&] { return encode::write_strip_dat(surface, machine->dos, dos_path("FIXED.DAT")).ok(); }},
  };
  for (const auto& w : writers) {
    SCOPED_TRACE(w.name);
    paint(pixels);
    MarkWatcher watcher(machine->vga, w.order, pixels, w.mark);
    // Attached only after painting, so that the changes counted are the writer's own.
    machine->vga.observer = &watcher;
    const bool written = w.write();
    // The watcher lives for one pass only, and a failing ASSERT leaves the test at once; detaching
    // first keeps the adapter from holding a pointer to a dead object.
    machine->vga.observer = nullptr;
    ASSERT_TRUE(written);
    EXPECT_TRUE(watcher.in_order);
    // `in_order` alone would stay true if the writer never reported a change, so the total is
    // checked too.
    EXPECT_EQ(watcher.marked, w.order.size()) << "every pixel read is marked";
    EXPECT_EQ(screen_pixels(), watcher.expected) << "and nothing else";
    // That is 8000 for a full screen and 1280 for the strip.
    EXPECT_EQ(watcher.changes, static_cast<int>(w.order.size() / 8)) << "one change for each group of eight";
  }
}

// ---- failures ----

using WriterFailure = encode_test::WriterTest;

TEST_F(WriterFailure, AMissingFolderIsReportedAndCreatesNothing) {
  // The folder is never created, so each writer must fail on the path itself.
  const std::string path = dos_path("NOFOLDER") + "\\MENU.DAT";
  const encode::WriteResult results[] = {
      encode::write_screen_dat(surface, machine->dos, path, 2),
      encode::write_strip_dat(surface, machine->dos, path),
      encode::reference::write_moving_strip(surface, machine->dos, path, 5),
  };
  for (const auto& result : results) {
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, platform::dos::path_not_found);
    EXPECT_EQ(result.file, path);
    EXPECT_EQ(encode::describe_write_result(result),
              "can't write '" + path + "': " + platform::dos::describe_extended_error(platform::dos::path_not_found));
  }
  // Neither a file nor the missing folder may appear.
  EXPECT_TRUE(scratch.names().empty());
}

TEST_F(WriterFailure, DiskFullKeepsTheOldFileAndLeavesNoTemporaryFile) {
  // The old files have the same sizes as the new ones would have, so only their fill bytes can
  // show that they were kept.
  const Bytes old_menu(32000, 0x55);
  const Bytes old_fixed(5120, 0x66);
  encode_test::write_file(folder / "MENU.DAT", old_menu);
  encode_test::write_file(folder / "FIXED.DAT", old_fixed);
  paint(encode_test::busy_picture());

  machine->dos.set_faults({.fail_write_number = 1, .write_errno = ENOSPC});
  const encode::WriteResult screen = encode::write_screen_dat(surface, machine->dos, dos_path("MENU.DAT"), 2);
  // The plan is set again so that the second writer also fails at its first write.
  machine->dos.set_faults({.fail_write_number = 1, .write_errno = ENOSPC});
  const encode::WriteResult strip = encode::write_strip_dat(surface, machine->dos, dos_path("FIXED.DAT"));

  for (const auto& result : {screen, strip}) {
    EXPECT_FALSE(result.ok());
    EXPECT_EQ(result.error, platform::dos::disk_full);
  }
  EXPECT_EQ(encode_test::read_file(folder / "MENU.DAT"), old_menu);
  EXPECT_EQ(encode_test::read_file(folder / "FIXED.DAT"), old_fixed);
  // The complete list of names would reveal a temporary file left beside the two.
  EXPECT_EQ(scratch.names(), (std::vector<std::string>{"FIXED.DAT", "MENU.DAT"}));
}

TEST_F(WriterFailure, AFailedFlushOrCloseIsReported) {
  encode_test::write_file(folder / "MENU.DAT", Bytes(32000, 0x55));
  // Every write succeeds here and only the close fails, so a writer that ignored its result would
  // report success.
  machine->dos.set_faults({.fail_close = true, .close_errno = EIO});
  const encode::WriteResult screen = encode::write_screen_dat(surface, machine->dos, dos_path("MENU.DAT"), 2);
  const encode::WriteResult moving =
      encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5);
  // Lifts the faults before the results are checked.
  machine->dos.set_faults({});
  EXPECT_FALSE(screen.ok());
  EXPECT_FALSE(moving.ok());
  // The old bytes must still be there although all the new ones had been written before the close
  // failed.
  EXPECT_EQ(encode_test::read_file(folder / "MENU.DAT"), Bytes(32000, 0x55));
}

TEST_F(WriterFailure, DiskFullWhileAppendingKeepsEarlierBlocks) {
  paint(colours_one_to_eight);
  ASSERT_TRUE(encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5).ok());
  // Set after the first block is complete, so that the fault hits the second block only.
  machine->dos.set_faults({.fail_write_number = 1, .write_errno = ENOSPC});
  const encode::WriteResult result =
      encode::reference::write_moving_strip(surface, machine->dos, dos_path("MOVING.DAT"), 5);
  EXPECT_FALSE(result.ok());
  EXPECT_EQ(result.error, platform::dos::disk_full);
  const Bytes file = encode_test::read_file(folder / "MOVING.DAT");
  // Appending goes straight into the existing file, so part of the failed block may remain behind
  // the first; just the lower bound is fixed. It must hold before the range of 32000 bytes is
  // taken below.
  ASSERT_GE(file.size(), 32000u);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 32000), encode_test::expected_screen_block(colours_one_to_eight));
}

}  // namespace
