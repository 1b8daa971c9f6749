// SPDX-License-Identifier: MIT
// The call itself: argument checks, the clip window, the workspace, the
// critical-error trap and the DOS call checks.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include "decode_rig.h"

namespace gif_test {
namespace {

// A 2 x 2 picture in 4 colours.
//   codes: clear 4 | 1 | 2 | 3 (3 bits; the table reaches 8 entries) | 0 | end 5 (4 bits)
GifFile small_picture() {
  // The pixels come out as 1, 2 in the top row and 3, 0 in the bottom row, which later tests look
  // for on the screen.
  GifFile gif;
  gif.width = 2;
  gif.height = 2;
  // After the clear code, 1 adds no entry, 2 adds entry 6 and 3 adds entry 7. That fills the 3-bit
  // range, so 0 and the end code are packed in 4 bits.
  gif.data = sub_blocks(pack({{4, 3}, {1, 3}, {2, 3}, {3, 3}, {0, 4}, {5, 4}}));
  return gif;
}

// For errors DOS returns from a call. Codes that come through the critical-error trap are reported
// without this base.
int16_t dos_error(uint16_t extended) { return static_cast<int16_t>(decoder::GIF_DOS_ERROR_BASE + extended); }

platform::dos::CriticalAction previous_handler(void*, uint16_t) { return platform::dos::CriticalAction::retry; }
int previous_context = 0;
// Stands for a handler the program had installed before the decode. The tests only compare the
// vector with it, so the handler and its context are what has to come back.
const platform::dos::InterruptVector caller_handler{previous_handler, &previous_context};

TEST(GifDecodeCall, WorkspaceIsOneThousandNineHundredSeventyTwoParagraphs) {
  EXPECT_EQ(decoder::gif_workspace_paragraphs(), 1972);
  // A paragraph is 16 bytes: 1,972 of them make 31,552 bytes, which must be exactly the size of
  // the structure.
  EXPECT_EQ(decoder::gif_workspace_paragraphs() * 16u, sizeof(decoder::DecoderWorkspace));
}

// The pairs of faults fix the order of the checks: mode and palette kind come before the window,
// which alone would return 0. The file does not exist, so an open ahead of the checks would show
// as a DOS error.
TEST(GifDecodeCall, BadArgumentsFailBeforeAnythingIsOpened) {
  struct Case {
    const char* what;
    uint16_t mode, palette_kind;
    int16_t clip_right;  // -5: the window misses the screen
    int16_t error;
  } cases[] = {
      {"mode 3", 3, 1, 320, decoder::GIF_BAD_MODE},
      {"mode 3, window off the screen", 3, 1, -5, decoder::GIF_BAD_MODE},
      {"palette kind 2", 1, 2, 320, decoder::GIF_BAD_PALETTE_KIND},
      {"EGA registers with 256 colours", 1, 0, 320, decoder::GIF_BAD_PALETTE_KIND},
      {"EGA registers with 256 colours unchained", 2, 0, -5, decoder::GIF_BAD_PALETTE_KIND},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeRig rig;
    rig.args.display_mode = c.mode;
    rig.args.palette_kind = c.palette_kind;
    // With a right edge of -5 the left edge becomes -10, so the whole window lies left of column
    // 0.
    rig.args.clip_left = c.clip_right < 0 ? -10 : 0;
    rig.args.clip_right = c.clip_right;
    EXPECT_EQ(rig.decode_file("MISSING.GIF"), -1);
    EXPECT_EQ(decoder::gif_last_error(), c.error);
    // The rig's starting value is still there, so a refused call leaves the caller's count
    // untouched.
    EXPECT_EQ(rig.colour_count, 12345);
  }
}

// Palette kind 0 is refused for modes 1 and 2 above; with mode 0 it must pass and the picture must
// decode.
TEST(GifDecodeCall, EgaRegistersAreAcceptedInSixteenColourMode) {
  DecodeRig rig;
  rig.args.display_mode = 0;
  rig.args.palette_kind = 0;
  // In a planar mode a byte holds 8 pixels of one plane, so 640 pixels take 80 bytes per row.
  rig.args.bytes_per_row = 80;
  rig.args.screen_right = 639;
  rig.args.clip_right = 639;
  EXPECT_EQ(rig.decode(small_picture()), 0);
  EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_OK);
}

// A window that misses the screen is a success, not an error: the call returns 0 before it tries
// the file. The four windows miss on the left, right, top and bottom, each by one: columns -1 and
// 321, rows -1 and 201.
TEST(GifDecodeCall, WindowOffTheScreenDrawsNothingAndOpensNothing) {
  struct Case {
    int16_t left, top, right, bottom;
  } cases[] = {{-20, 0, -1, 200}, {321, 0, 400, 200}, {0, -9, 320, -1}, {0, 201, 320, 300}};
  for (const Case& c : cases) {
    DecodeRig rig;
    rig.args.clip_left = c.left;
    rig.args.clip_top = c.top;
    rig.args.clip_right = c.right;
    rig.args.clip_bottom = c.bottom;
    EXPECT_EQ(rig.decode_file("MISSING.GIF"), 0);
    EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_OK);
    EXPECT_EQ(rig.colour_count, 12345);
  }
}

// Both corners are swapped, so left is 320 and right is 0. The decoder must sort each pair before
// it clips, or the window would count as empty.
TEST(GifDecodeCall, WindowEdgesMayComeInEitherOrder) {
  DecodeRig straight;
  DecodeRig swapped;
  swapped.args.clip_left = 320;
  swapped.args.clip_top = 200;
  swapped.args.clip_right = 0;
  swapped.args.clip_bottom = 0;
  ASSERT_EQ(straight.decode(small_picture()), 0);
  ASSERT_EQ(swapped.decode(small_picture()), 0);
  EXPECT_EQ(straight.vga().linear, swapped.vga().linear);
  // Two blank screens would also be equal; the bottom row 3, 0 shows that the picture was really
  // drawn.
  EXPECT_EQ(swapped.linear_row(1, 0, 2), (Bytes{3, 0}));
}

// Two bytes are too few to judge, so they count as an early end. From three bytes on a wrong
// signature wins: the 8-byte PNG start is shorter than a GIF header but is still reported as not a
// GIF, while the right signature with nothing behind it is an early end.
TEST(GifDecodeCall, ShortAndForeignFilesAreRefused) {
  struct Case {
    const char* what;
    Bytes file;
    int16_t error;
  } cases[] = {
      {"empty", {}, decoder::GIF_END_OF_FILE},
      {"signature only", {'G', 'I', 'F', '8', '9'}, decoder::GIF_END_OF_FILE},
      {"two bytes", {'G', 'I'}, decoder::GIF_END_OF_FILE},
      {"third byte wrong", {'G', 'I', 'X', '8', '9', 'a', 1, 0, 1, 0, 0, 0, 0}, decoder::GIF_NOT_GIF},
      {"PNG", {0x89, 'P', 'N', 'G', 13, 10, 26, 10}, decoder::GIF_NOT_GIF},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeRig rig;
    EXPECT_EQ(rig.decode(c.file), -1);
    EXPECT_EQ(decoder::gif_last_error(), c.error);
  }
}

TEST(GifDecodeCall, MissingFileReportsTheDosError) {
  DecodeRig rig;
  EXPECT_EQ(rig.decode_file("NOSUCH.GIF"), -1);
  EXPECT_EQ(decoder::gif_last_error(), dos_error(platform::dos::file_not_found));
  EXPECT_STREQ(decoder::gif_describe_error(decoder::gif_last_error()), "file not found");
}

TEST(GifDecodeCall, LastErrorLastsUntilTheNextDecode) {
  DecodeRig rig;
  GifFile local = small_picture();
  // Bit 0x80 announces a local colour table, which the decoder refuses; it is used here as an easy
  // way to get an error.
  local.image_flags = 0x80;
  local.local_table = Bytes(12, 0);
  EXPECT_EQ(rig.decode(local), -1);
  EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_UNSUPPORTED);
  // Asked twice on purpose: reading the error must not reset it.
  EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_UNSUPPORTED);
  rig.add_file("GOOD.GIF", small_picture().make());
  // A good decode replaces the old error with GIF_OK, so no stale code is left for the caller.
  EXPECT_EQ(rig.decode_file("GOOD.GIF"), 0);
  EXPECT_EQ(decoder::gif_last_error(), decoder::GIF_OK);
}

TEST(GifDecodeCall, EveryDecodeClearsExactlyTheUsedPartOfTheWorkspace) {
  DecodeRig rig;
  auto* bytes = reinterpret_cast<uint8_t*>(rig.workspace.get());
  // A fill that is not zero makes both halves visible: cleared bytes turn to 0, and bytes the
  // decoder must not touch keep 0xAB.
  std::memset(bytes, 0xAB, sizeof(decoder::DecoderWorkspace));
  // A bad mode fails right after the clearing.
  rig.args.display_mode = 3;
  ASSERT_EQ(rig.decode_file("MISSING.GIF"), -1);
  // The two loops meet at gif_workspace_used, so clearing one byte too few or too many fails the
  // test.
  for (std::size_t i = 0; i < decoder::gif_workspace_used; ++i) ASSERT_EQ(bytes[i], 0) << "offset " << i;
  for (std::size_t i = decoder::gif_workspace_used; i < sizeof(decoder::DecoderWorkspace); ++i)
    ASSERT_EQ(bytes[i], 0xAB);
}

// The decoder puts its own handler in the vector for the length of a call. A return path that
// skipped the restore would leave the program with a handler that is not its own.
TEST(GifDecodeCall, TheCallersCriticalErrorHandlerIsBackOnEveryReturnPath) {
  struct Case {
    const char* what;
    DecodeArgs args;
    Bytes file;
    platform::dos::FaultPlan faults;
  };
  DecodeArgs normal;
  DecodeArgs bad_mode;
  bad_mode.display_mode = 7;
  DecodeArgs off_screen;
  // Both edges at 999 give a window to the right of the screen, the path that returns 0 without
  // opening the file.
  off_screen.clip_left = off_screen.clip_right = 999;
  platform::dos::FaultPlan device_error;
  device_error.device_error_on_open = true;
  platform::dos::FaultPlan failing_close;
  failing_close.fail_close = true;
  const Case cases[] = {
      {"good decode", normal, small_picture().make(), {}},
      {"bad mode", bad_mode, {}, {}},
      {"window off the screen", off_screen, {}, {}},
      {"not a GIF", normal, {'G', 'I', 'T', 0, 0, 0}, {}},
      {"device error on open", normal, small_picture().make(), device_error},
      {"failing close", normal, small_picture().make(), failing_close},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeRig rig;
    rig.args = c.args;
    // Set for every case, since each rig has a new machine with its own vectors.
    rig.machine->vectors.vector[platform::dos::critical_error_interrupt] = caller_handler;
    rig.machine->dos.set_faults(c.faults);
    (void)rig.decode(c.file);
    EXPECT_EQ(rig.machine->vectors.vector[platform::dos::critical_error_interrupt], caller_handler);
  }
}

// The caller's handler answers retry, but the decoder's trap stands in its place during the open,
// so the device error comes back as an ordinary failure.
TEST(GifDecodeCall, DeviceErrorOnOpenIsReportedWithoutAPrompt) {
  DecodeRig rig;
  rig.machine->vectors.vector[platform::dos::critical_error_interrupt] = caller_handler;
  platform::dos::FaultPlan faults;
  faults.device_error_on_open = true;
  faults.open_device_error = platform::dos::device_not_ready;
  rig.machine->dos.set_faults(faults);
  EXPECT_EQ(rig.decode(small_picture()), -1);
  // The device code is passed on as it is, here 2, without the base that DOS call errors get.
  EXPECT_EQ(decoder::gif_last_error(), platform::dos::device_not_ready);
  EXPECT_STREQ(decoder::gif_describe_error(decoder::gif_last_error()), "disk error 2 (drive not ready)");
}

TEST(GifDecodeCall, ReadFailuresEndTheDecodeWhereverTheyHappen) {
  // A comment of 9,000 bytes puts the second read in the middle of the header;
  // the picture's data then start in the second buffer load.
  GifFile gif = small_picture();
  // 0x21 0xFE opens a comment extension; its text follows as sub-blocks, which the decoder has to
  // read through to reach the image.
  gif.before_image = {0x21, 0xFE};
  const Bytes comment = sub_blocks(Bytes(9000, 'x'));
  gif.before_image.insert(gif.before_image.end(), comment.begin(), comment.end());
  struct Case {
    const char* what;
    // Counted from 1, so 2 is the refill in the middle of the comment.
    unsigned read_number;
    // EACCES comes back as a DOS error of the read call, EIO as a device error through the trap.
    int error_number;
    int16_t expected;  // 0: a device error code, whatever the stand-in hands the trap
  } cases[] = {
      {"first read denied", 1, EACCES, dos_error(platform::dos::access_denied)},
      {"header refill denied", 2, EACCES, dos_error(platform::dos::access_denied)},
      {"first read meets a device error", 1, EIO, 0},
      {"header refill meets a device error", 2, EIO, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    DecodeRig rig;
    platform::dos::FaultPlan faults;
    faults.fail_read_number = c.read_number;
    faults.read_errno = c.error_number;
    rig.machine->dos.set_faults(faults);
    EXPECT_EQ(rig.decode(gif), -1);
    if (c.expected != 0) {
      EXPECT_EQ(decoder::gif_last_error(), c.expected);
    } else {
      // Above 0 and below 100 is the range of device codes, so a DOS error with its base added
      // would not pass.
      EXPECT_GT(decoder::gif_last_error(), 0);
      EXPECT_LT(decoder::gif_last_error(), 100);
    }
    // A good decode would put 1, 2 here; zeros show that a failed read left these pixels undrawn.
    EXPECT_EQ(rig.linear_row(0, 0, 2), (Bytes{0, 0}));
  }
}

// The close comes after the picture is complete, so its failure does not undo the result. The call
// returns 0 while the last error is set: success has to be judged by the return value, not by the
// error code.
TEST(GifDecodeCall, FailingCloseAfterAGoodDecodeKeepsTheResult) {
  DecodeRig rig;
  platform::dos::FaultPlan faults;
  faults.fail_close = true;
  faults.close_errno = EACCES;
  rig.machine->dos.set_faults(faults);
  EXPECT_EQ(rig.decode(small_picture()), 0);
  EXPECT_EQ(decoder::gif_last_error(), dos_error(platform::dos::access_denied));
  EXPECT_EQ(rig.linear_row(0, 0, 2), (Bytes{1, 2}));
}

TEST(GifDecodeCall, EveryCodeHasADescription) {
  EXPECT_STREQ(decoder::gif_describe_error(decoder::GIF_NOT_GIF), "not a GIF file");
  EXPECT_STREQ(decoder::gif_describe_error(decoder::GIF_END_OF_FILE), "unexpected end of file");
  // The range takes in negative codes, 0, device codes and numbers far past them, since a caller
  // may pass on whatever code it holds.
  for (int code = -8; code < 400; ++code) {
    const char* text = decoder::gif_describe_error(static_cast<int16_t>(code));
    // Stops the test on a null pointer, which strlen below could not take.
    ASSERT_NE(text, nullptr);
    EXPECT_GT(std::strlen(text), 0u);
  }
}

}  // namespace
}  // namespace gif_test
