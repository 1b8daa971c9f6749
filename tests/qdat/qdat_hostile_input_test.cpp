// SPDX-License-Identifier: MIT
// Inputs a script may hand qdat by mistake or by malice: folders, pipes,
// devices, huge files, pictures that inflate without end. Each is an error
// line naming the file and status 1, never an abort or a hang.
#include <sys/stat.h>
#include <sys/types.h>

#include <zlib.h>

#include <filesystem>

#include "examples/sample_pictures.h"
#include "qdat_fixture.h"

namespace {

using qdat_test::qdat;

const encode::Target menu = *encode::find_target("MENU.DAT");

struct Refused {
  std::string what;
  std::vector<std::string> arguments;
  std::string err;
};

// qdat run with a few seconds and, outside sanitizer builds (whose shadow
// memory needs terabytes of address space), 256 MiB of address space: a few
// times what it takes for a 4000 x 3000 picture, a fraction of what an input
// read or inflated without end asks for, which then fails the test rather
// than hanging it or exhausting the machine.
test_support::ProgramRun bounded_qdat(const test_support::TempFolder& folder,
                                      const std::vector<std::string>& arguments) {
  test_support::ProgramOptions options;
#if defined(__SANITIZE_ADDRESS__)
  options.arguments = arguments;
  const std::string program = qdat_test::qdat_binary;
#else
  options.arguments = {"-c", "ulimit -v 262144 && exec \"$0\" \"$@\"", qdat_test::qdat_binary};
  options.arguments.insert(options.arguments.end(), arguments.begin(), arguments.end());
  const std::string program = "/bin/bash";
#endif
  options.working_directory = folder.path();
  options.timeout_seconds = 10;
  return test_support::run_program(program, options);
}

// Runs each case in `folder`: status 1, the error line, nothing on standard output.
void expect_refusals(const test_support::TempFolder& folder, const std::vector<Refused>& cases) {
  for (const Refused& r : cases) {
    SCOPED_TRACE(r.what);
    const test_support::ProgramRun run = bounded_qdat(folder, r.arguments);
    EXPECT_FALSE(run.timed_out);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, r.err);
    EXPECT_EQ(run.out, "");
  }
}

TEST(QdatHostileInput, AFolderNamedAsAFileIsAnErrorNamingIt) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  std::filesystem::create_directory(folder / "MENU.DAT");
  std::filesystem::create_directory(folder / "DIR.GIF");
  folder.write("out/.keep", "");
  expect_refusals(
      folder,
      {
          {"check", {"check", "MENU.DAT"}, "qdat: can't read 'MENU.DAT': is a folder\n"},
          {"export", {"export", "MENU.DAT", "-o", "out"}, "qdat: can't read 'MENU.DAT': is a folder\n"},
          {"import", {"import", "DIR.GIF", "MENU.DAT", "-o", "out"}, "qdat: can't load 'DIR.GIF': is a folder\n"},
          {"moving",
           {"moving", "CARD.GIF", "DIR.GIF", "CARD.GIF", "-o", "out"},
           "qdat: can't load 'DIR.GIF': is a folder\n"},
          {"view", {"view", "MENU.DAT"}, "qdat: can't read 'MENU.DAT': is a folder\n"},
      });
  EXPECT_EQ(folder.names("out"), std::vector<std::string>{".keep"});
}

// A FIFO would block the open (or the read) until a writer came; a device
// or a huge file would be read until memory runs out. Each is refused before
// a byte is read.
TEST(QdatHostileInput, PipesDevicesAndHugeFilesAreRefusedUnread) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  ASSERT_EQ(::mkfifo((folder / "PIPE.DAT").c_str(), 0644), 0);
  ASSERT_EQ(::mkfifo((folder / "pipe.gif").c_str(), 0644), 0);
  // Sparse: a hundred gigabytes that cost no disk.
  for (const char* name : {"HUGE.DAT", "huge.gif"}) {
    folder.write(name, "");
    std::filesystem::resize_file(folder / name, 100ull << 30);
  }
  folder.write("out/.keep", "");
  const std::string huge = std::to_string(100ull << 30);
  const std::string too_large = "larger than 16 MiB, more than any picture qdat takes\n";
  expect_refusals(folder,
                  {
                      {"check of a pipe",
                       {"check", "PIPE.DAT", "--as", "MENU.DAT"},
                       "qdat: can't read 'PIPE.DAT': is a pipe, not a file\n"},
                      {"export of a pipe",
                       {"export", "PIPE.DAT", "--as", "MENU.DAT", "-o", "out"},
                       "qdat: can't read 'PIPE.DAT': is a pipe, not a file\n"},
                      {"import of a pipe",
                       {"import", "pipe.gif", "MENU.DAT", "-o", "out"},
                       "qdat: can't load 'pipe.gif': is a pipe, not a file\n"},
                      {"moving with a pipe",
                       {"moving", "CARD.GIF", "CARD.GIF", "pipe.gif", "-o", "out"},
                       "qdat: can't load 'pipe.gif': is a pipe, not a file\n"},
                      {"view of a pipe", {"view", "PIPE.DAT"}, "qdat: can't read 'PIPE.DAT': is a pipe, not a file\n"},
                      {"check of a device",
                       {"check", "/dev/zero", "--as", "MENU.DAT"},
                       "qdat: can't read '/dev/zero': is a device, not a file\n"},
                      {"export of a device",
                       {"export", "/dev/zero", "--as", "MENU.DAT", "-o", "out"},
                       "qdat: can't read '/dev/zero': is a device, not a file\n"},
                      {"import of a device",
                       {"import", "/dev/zero", "MENU.DAT", "-o", "out"},
                       "qdat: can't load '/dev/zero': is a device, not a file\n"},
                      {"export of a huge file",
                       {"export", "HUGE.DAT", "--as", "MENU.DAT", "-o", "out"},
                       "qdat: 'HUGE.DAT' is " + huge + " bytes, MENU.DAT holds 32000\n"},
                      {"import of a huge picture",
                       {"import", "huge.gif", "MENU.DAT", "-o", "out"},
                       "qdat: can't load 'huge.gif': " + too_large},
                      {"check of a huge picture", {"check", "huge.gif"}, "qdat: can't read 'huge.gif': " + too_large},
                      {"view of a huge picture", {"view", "huge.gif"}, "qdat: can't read 'huge.gif': " + too_large},
                  });
  EXPECT_EQ(folder.names("out"), std::vector<std::string>{".keep"});
}

// A file named as a .DAT file, or given a target with --as, is a .DAT file,
// whatever its first bytes: planar data may well begin with "GIF" or with
// the PNG signature.
TEST(QdatHostileInput, CheckTakesAFileNamedAsADatFileAsOneWhateverItsFirstBytes) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  const auto planar = [](std::string start, std::size_t size) {
    start.resize(size, '\0');
    return start;
  };
  const std::string png_signature("\x89PNG\r\n\x1a\n", 8);
  folder.write("MENU.DAT", planar("GIF89a", 32000));
  folder.write("title.dat", planar(png_signature, 32000));
  folder.write("renamed.bin", planar("GIF87a", 5120));
  folder.write("GFX.dAt", planar(png_signature, 100));
  folder.write("HUGE.DAT", "");
  std::filesystem::resize_file(folder / "HUGE.DAT", 100ull << 30);
  struct Case {
    std::vector<std::string> arguments;
    int status;
    std::string out_start;  // the first line, up to the colours it names
    std::string err;
  };
  const std::string huge = std::to_string(100ull << 30);
  const std::vector<Case> cases{
      {{"check", "MENU.DAT"}, 0, "MENU.DAT: MENU.DAT, 32000 bytes, the right size; palette 3; uses colours ", ""},
      {{"check", "title.dat"}, 0, "title.dat: TITLE.DAT, 32000 bytes, the right size; palette ", ""},
      {{"check", "renamed.bin", "--as", "FIXED.DAT"},
       0,
       "renamed.bin: FIXED.DAT, 5120 bytes, the right size; palette ",
       ""},
      {{"check", "GFX.dAt"},
       1,
       "GFX.dAt: GFX.DAT, 100 bytes: wrong size\n",
       "qdat: 'GFX.dAt' is 100 bytes, GFX.DAT holds 32000\n"},
      {{"check", "HUGE.DAT", "--as", "MENU.DAT"},
       1,
       "HUGE.DAT: MENU.DAT, " + huge + " bytes: wrong size\n",
       "qdat: 'HUGE.DAT' is " + huge + " bytes, MENU.DAT holds 32000\n"},
      {{"check", "HUGE.DAT"},
       1,
       "",
       "qdat: 'HUGE.DAT' is not named as one of the game's files (--as names its target)\n"},
      // A picture's name decides nothing: it is a picture by its bytes.
      {{"check", "CARD.GIF"}, 0, "CARD.GIF: GIF, 320 x 200, 16 colours in its palette, not interlaced; ", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.arguments[1]);
    const test_support::ProgramRun run = bounded_qdat(folder, c.arguments);
    EXPECT_EQ(run.status, c.status);
    EXPECT_EQ(run.out.substr(0, c.out_start.size()), c.out_start);
    EXPECT_EQ(run.err, c.err);
  }
}

// The emulated PC holds four 64 KiB video planes: it lives on the heap, and
// every command runs within a 256 KiB stack, as `ulimit -s 256` gives.
TEST(QdatHostileInput, EveryCommandRunsWithinASmallStack) {
  test_support::TempFolder folder;
  ASSERT_EQ(examples::write_gif(folder / "CARD.GIF", examples::test_card(), qdat_test::target_table(menu)), "");
  folder.write("MENU.DAT", std::string(32000, '\0'));
  folder.write("out/.keep", "");
  const std::vector<std::vector<std::string>> commands{
      {"export", "MENU.DAT", "-o", "out"},
      {"export", "MENU.DAT", "--png", "-o", "out"},
      {"import", "CARD.GIF", "MENU.DAT", "-o", "out"},
      {"moving", "CARD.GIF", "CARD.GIF", "CARD.GIF", "-o", "out"},
      {"palette", "MENU.DAT"},
      {"template", "MENU.DAT", "-o", "out"},
      {"check", "MENU.DAT", "CARD.GIF", "--for", "MENU.DAT"},
  };
  for (const std::vector<std::string>& arguments : commands) {
    SCOPED_TRACE(arguments[0]);
    test_support::ProgramOptions options;
    options.arguments = arguments;
    options.working_directory = folder.path();
    options.stack_limit_kib = 256;
    const test_support::ProgramRun run = test_support::run_program(qdat_test::qdat_binary, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, "");
  }
  // view loads its picture before it finds there is no terminal to show it on.
  test_support::ProgramOptions options;
  options.arguments = {"view", "CARD.GIF"};
  options.working_directory = folder.path();
  options.stack_limit_kib = 256;
  const test_support::ProgramRun view = test_support::run_program(qdat_test::qdat_binary, options);
  EXPECT_EQ(view.status, 1);
  EXPECT_EQ(view.err, "qdat: view shows pictures in a terminal, and standard output is not one; nothing shown\n");
}

void append_u32(std::string& bytes, uint32_t value) {
  for (int shift = 24; shift >= 0; shift -= 8) bytes += static_cast<char>(value >> shift);
}

// A PNG chunk: length, type, data, CRC of type and data.
std::string png_chunk(const std::string& type, const std::string& data) {
  std::string chunk;
  append_u32(chunk, static_cast<uint32_t>(data.size()));
  const std::string body = type + data;
  chunk += body;
  append_u32(chunk, static_cast<uint32_t>(
                        crc32(0, reinterpret_cast<const Bytef*>(body.data()), static_cast<uInt>(body.size()))));
  return chunk;
}

// A zlib stream of `mib` MiB of zeros, deflated a MiB at a time so the test
// holds only the stream (about a thousandth of that).
std::string deflated_zeros(int mib) {
  z_stream z{};
  EXPECT_EQ(deflateInit(&z, Z_BEST_COMPRESSION), Z_OK);
  const std::string zeros(1 << 20, '\0');
  std::string stream;
  char out[65536];
  for (int k = 0; k <= mib; ++k) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(zeros.data()));
    z.avail_in = k < mib ? static_cast<uInt>(zeros.size()) : 0;
    const int flush = k < mib ? Z_NO_FLUSH : Z_FINISH;
    do {
      z.next_out = reinterpret_cast<Bytef*>(out);
      z.avail_out = sizeof out;
      deflate(&z, flush);
      stream.append(out, sizeof out - z.avail_out);
    } while (z.avail_out == 0);
  }
  deflateEnd(&z);
  return stream;
}

// The ancillary chunks that inflate: text and a colour profile. A few of
// them in one small file would ask a reader for a gigabyte.
TEST(QdatHostileInput, PngChunksThatInflateToHundredsOfMegabytesAreNotInflated) {
  test_support::TempFolder folder;
  ASSERT_EQ(qdat(folder, {"template", "MENU.DAT", "--png"}).status, 0);
  const std::string plain = folder.read("MENU.PNG");
  const std::size_t idat = plain.find("IDAT") - 4;
  ASSERT_LT(idat, plain.size());
  const std::string zeros = deflated_zeros(256);
  const std::vector<std::pair<std::string, std::string>> bombs{
      {"zTXt", png_chunk("zTXt", std::string("Comment\0\0", 9) + zeros)},
      {"iTXt", png_chunk("iTXt", std::string("Comment\0\1\0\0\0", 12) + zeros)},
      {"iCCP", png_chunk("iCCP", std::string("Profile\0\0", 9) + zeros)},
  };
  folder.write("out/.keep", "");
  ASSERT_EQ(qdat(folder, {"import", "MENU.PNG", "MENU.DAT", "-o", "out"}).status, 0);
  const std::string dat = folder.read("out/MENU.DAT");
  for (const auto& [type, chunk] : bombs) {
    SCOPED_TRACE(type);
    // Three before the picture's data, two after it: 1.25 GiB inflated in a file of about 1 MB.
    const std::string name = type + ".png";
    folder.write(name, plain.substr(0, idat) + chunk + chunk + chunk + plain.substr(idat, plain.size() - 12 - idat) +
                           chunk + chunk + plain.substr(plain.size() - 12));
    const test_support::ProgramRun check = bounded_qdat(folder, {"check", name});
    EXPECT_FALSE(check.timed_out);
    EXPECT_EQ(check.status, 0);
    EXPECT_EQ(check.err, "");
    EXPECT_EQ(check.out, name + ": PNG, 320 x 200, 16 colours in its palette, not interlaced; uses colour numbers 0\n");
    const test_support::ProgramRun import = bounded_qdat(folder, {"import", name, "MENU.DAT", "-o", "out"});
    EXPECT_EQ(import.status, 0) << import.err;
    EXPECT_TRUE(folder.read("out/MENU.DAT") == dat);
  }
}

}  // namespace
