// SPDX-License-Identifier: MIT
#include "platform/dos_files.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "platform/dos_errors.h"
#include "temp_folder.h"

namespace {

using platform::dos::CriticalAction;
using platform::dos::DosFiles;
using platform::dos::FaultPlan;
using platform::dos::InterruptVectorTable;
using platform::dos::OpenAccess;
using test_support::TempFolder;

// A critical-error handler that records each call and gives a fixed answer.
struct HandlerLog {
  CriticalAction answer = CriticalAction::fail;
  std::vector<uint16_t> device_errors;
  // Static, because the vector holds a plain function and a context pointer. The context must be
  // the HandlerLog that was registered with it.
  static CriticalAction entry(void* context, uint16_t device_error) {
    auto* log = static_cast<HandlerLog*>(context);
    log->device_errors.push_back(device_error);
    return log->answer;
  }
};

class DosFilesTest : public ::testing::Test {
 protected:
  void install_handler(CriticalAction answer) {
    log.answer = answer;
    // The entry points into this fixture, so the log has to live as long as a file call may fail.
    // Calling this again just changes the answer; errors already recorded stay until a test clears
    // them.
    vectors.vector[platform::dos::critical_error_interrupt] = {&HandlerLog::entry, &log};
  }
  // Opens `path` for reading and returns the whole file, or the error text.
  std::string read_all(const std::string& path) {
    // A failed open is returned as text such as "error 2", so one string comparison can check
    // either the contents or the failure.
    platform::dos::DosResult opened = files.open(path, OpenAccess::read);
    if (!opened.ok()) return std::string("error ") + std::to_string(opened.value);
    std::string bytes;
    char buffer[8192];
    // A read shorter than the buffer does not end the loop; a count of zero or an error does.
    // After an error the tag is added behind the bytes already read, so a broken read cannot pass
    // for a complete one.
    for (;;) {
      platform::dos::DosResult got = files.read(opened.value, buffer, sizeof buffer);
      if (!got.ok()) bytes += "<read error " + std::to_string(got.value) + ">";
      if (!got.ok() || got.value == 0) break;
      bytes.append(buffer, got.value);
    }
    // Reached after a read error as well, so a failing test does not keep the handle occupied.
    EXPECT_TRUE(files.close(opened.value).ok());
    return bytes;
  }
  // For calls expected to succeed. A failure is recorded but does not stop the test, and the value
  // returned is then the error code, not a handle or a count.
  platform::dos::Handle must(platform::dos::DosResult result) {
    EXPECT_TRUE(result.ok()) << platform::dos::describe_extended_error(result.value);
    return result.value;
  }

  TempFolder dir;
  // Declared before files, because members are built in order and DosFiles is constructed on this
  // table. Handlers are installed later, straight into the table.
  InterruptVectorTable vectors;
  DosFiles files{vectors};
  HandlerLog log;
};

TEST_F(DosFilesTest, PathsAreMatchedCaseBlindComponentByComponent) {
  dir.write("Pics/Sub/Title.GIF", "picture");
  const std::string root = dir.path();

  // Both separators are accepted, even mixed in one path, and come out as '/'. Each component
  // takes the spelling it has on disk.
  EXPECT_EQ(files.host_path(root + "\\pics\\SUB\\title.gif"), root + "/Pics/Sub/Title.GIF");
  EXPECT_EQ(files.host_path(root + "/PICS/sub\\TITLE.gif"), root + "/Pics/Sub/Title.GIF");
  EXPECT_EQ(read_all(root + "\\pics\\sub\\TITLE.GIF"), "picture");
  // A prefix keeps its closing separator.
  EXPECT_EQ(files.host_path(root + "\\pics\\"), root + "/Pics/");
  // Missing parts stay as given; folders before them are still matched.
  EXPECT_EQ(files.host_path(root + "\\pics\\New\\Out.DAT"), root + "/Pics/New/Out.DAT");
  // A drive letter has no counterpart on the host, so there is no path to give back, not even one
  // left as typed.
  EXPECT_EQ(files.host_path("C:\\PICS\\TITLE.GIF"), std::nullopt);
}

TEST_F(DosFilesTest, ExactNameWinsOverACaseBlindOne) {
  dir.write("a.gif", "lower");
  dir.write("A.GIF", "upper");
  // Both files fit without regard to case, so taking the first match in a listing would open the
  // wrong one for one of these two names.
  EXPECT_EQ(read_all(dir / "a.gif"), "lower");
  EXPECT_EQ(read_all(dir / "A.GIF"), "upper");
  // With no exact match the choice is the same on every file system.
  EXPECT_EQ(read_all(dir / "A.gif"), "upper");
}

TEST_F(DosFilesTest, CreateKeepsTheGivenNameOrReplacesTheExistingCase) {
  dir.write("Pics/OLD.DAT", "old contents");
  // The folder is matched to the existing Pics, while the new file keeps the mixed case it was
  // given.
  platform::dos::Handle h = must(files.create(dir.path() + "\\pics\\NewFile.Dat"));
  ASSERT_EQ(must(files.write(h, "abc", 3)), 3);
  ASSERT_TRUE(files.close(h).ok());

  // Creating over an existing file empties it first but leaves its spelling alone. Without the
  // emptying, OLD.DAT would read "new contents" below.
  h = must(files.create(dir.path() + "\\PICS\\old.dat"));
  ASSERT_EQ(must(files.write(h, "new", 3)), 3);
  ASSERT_TRUE(files.close(h).ok());

  // Two names and no third: "old.dat" must not appear as a separate file beside OLD.DAT.
  EXPECT_EQ(dir.names("Pics"), (std::vector<std::string>{"NewFile.Dat", "OLD.DAT"}));
  EXPECT_EQ(dir.read("Pics/NewFile.Dat"), "abc");
  EXPECT_EQ(dir.read("Pics/OLD.DAT"), "new");
}

TEST_F(DosFilesTest, AppendAddsToTheEndAndCreatesAMissingFile) {
  // The first round has to create the file, the second finds 5 bytes and must write behind them,
  // giving 10.
  for (int round = 0; round < 2; ++round) {
    platform::dos::Handle h = must(files.open_append(dir / "MOVING.DAT"));
    ASSERT_EQ(must(files.write(h, "12345", 5)), 5);
    ASSERT_TRUE(files.commit(h).ok());
    ASSERT_TRUE(files.close(h).ok());
  }
  EXPECT_EQ(dir.read("MOVING.DAT"), "1234512345");
}

TEST_F(DosFilesTest, CreateNewRefusesAnExistingFile) {
  dir.write("TAKEN.DAT", "keep");
  // The name differs from the existing one in case, so the refusal depends on the same case-blind
  // lookup as open, not on the host's exact check alone.
  platform::dos::DosResult r = files.create_new(dir / "taken.dat");
  EXPECT_FALSE(r.ok());
  EXPECT_EQ(files.extended_error(), platform::dos::file_exists);
  EXPECT_EQ(dir.read("TAKEN.DAT"), "keep");
  EXPECT_TRUE(files.close(must(files.create_new(dir / "FRESH.DAT"))).ok());
}

TEST_F(DosFilesTest, FailedCallsGiveExtendedErrors) {
  dir.write("FILE.DAT", "x");
  dir.write("Folder/inner.dat", "x");
  struct Case {
    std::string path;
    OpenAccess access;
    uint16_t expected;
  };
  // If just the last component is missing the error is file_not_found; if a folder before it is
  // missing or is a file, it is path_not_found. A drive letter is refused for reading and writing
  // alike.
  const Case cases[] = {
      {dir / "MISSING.GIF", OpenAccess::read, platform::dos::file_not_found},
      {dir / "NoFolder\\MISSING.GIF", OpenAccess::read, platform::dos::path_not_found},
      {dir / "FILE.DAT\\inner.dat", OpenAccess::read, platform::dos::path_not_found},  // ENOTDIR
      {dir / "Folder", OpenAccess::read, platform::dos::access_denied},                // a folder is no file
      {"C:\\TITLE.GIF", OpenAccess::read, platform::dos::invalid_drive},
      {"a:TITLE.GIF", OpenAccess::write, platform::dos::invalid_drive},
  };
  for (const Case& c : cases) {
    platform::dos::DosResult r = files.open(c.path, c.access);
    EXPECT_FALSE(r.ok()) << c.path;
    EXPECT_EQ(r.value, c.expected) << c.path;
    // The code is given twice, in the result and through extended_error(), and the two have to
    // agree.
    EXPECT_EQ(files.extended_error(), c.expected) << c.path;
  }
  EXPECT_FALSE(files.create(dir / "NoFolder\\NEW.DAT").ok());
  EXPECT_EQ(files.extended_error(), platform::dos::path_not_found);
  // A folder cannot be emptied and replaced like a file, so create reports access_denied, the same
  // as opening one.
  EXPECT_FALSE(files.create(dir / "Folder").ok());
  EXPECT_EQ(files.extended_error(), platform::dos::access_denied);
  EXPECT_FALSE(files.remove(dir / "MISSING.DAT").ok());
  EXPECT_EQ(files.extended_error(), platform::dos::file_not_found);
}

TEST_F(DosFilesTest, HandlesAreCheckedAndReused) {
  uint8_t byte = 0;
  // 42 was not handed out by any open. Each call has to check the number before using it and
  // report the error without touching a file.
  EXPECT_EQ(files.read(42, &byte, 1).value, platform::dos::invalid_handle);
  EXPECT_EQ(files.write(42, &byte, 1).value, platform::dos::invalid_handle);
  EXPECT_EQ(files.close(42).value, platform::dos::invalid_handle);
  EXPECT_EQ(files.extended_error(), platform::dos::invalid_handle);

  platform::dos::Handle a = must(files.create(dir / "A.DAT"));
  platform::dos::Handle b = must(files.create(dir / "B.DAT"));
  EXPECT_GE(a, 5) << "handles 0 to 4 are the standard devices";
  EXPECT_NE(a, b);
  // The access chosen at the open belongs to the handle: create gives one for writing, so reading
  // through it is refused even though the file exists.
  EXPECT_EQ(files.read(a, &byte, 1).value, platform::dos::access_denied) << "written-only handle";
  ASSERT_TRUE(files.close(a).ok());
  EXPECT_EQ(files.close(a).value, platform::dos::invalid_handle);
  // B.DAT is still open, so the table has a gap at A's number and the new file must fill it rather
  // than go behind B. A number kept after its close may therefore mean another file later.
  EXPECT_EQ(must(files.create(dir / "C.DAT")), a) << "the lowest free handle comes back";
  // B.DAT is now open twice, for writing through b and for reading here. The access is checked per
  // handle, not per file.
  platform::dos::Handle r = must(files.open(dir / "b.dat", OpenAccess::read));
  EXPECT_EQ(files.write(r, &byte, 1).value, platform::dos::access_denied) << "read-only handle";
}

TEST_F(DosFilesTest, RenameAndRemoveWorkCaseBlind) {
  dir.write("NEW.TMP", "new");
  dir.write("Target.DAT", "old");
  // An existing target is replaced, unlike in create_new, and its spelling on disk is kept: one
  // file remains, named Target.DAT, with the contents of NEW.TMP.
  ASSERT_TRUE(files.rename(dir / "new.tmp", dir / "TARGET.dat").ok());
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"Target.DAT"}));
  EXPECT_EQ(dir.read("Target.DAT"), "new");

  // A missing source gives file_not_found, while a missing folder in the target gives
  // path_not_found.
  EXPECT_EQ(files.rename(dir / "GONE.TMP", dir / "X.DAT").value, platform::dos::file_not_found);
  EXPECT_EQ(files.rename(dir / "target.dat", dir / "NoFolder\\X.DAT").value, platform::dos::path_not_found);
  ASSERT_TRUE(files.remove(dir / "TARGET.DAT").ok());
  EXPECT_TRUE(dir.names().empty());
}

// A program whose names come from a shell opens exactly the file each names:
// a backslash is part of the name, case counts, a colon names no drive.
TEST_F(DosFilesTest, HostNamesOpenOnlyTheFileSpelledSo) {
  // In this mode the backslash is a plain character, so this is one file in the test folder. The
  // next line makes a folder a with b.gif in it; a lookup that mixes the two up returns the wrong
  // word.
  dir.write("a\\b.gif", "backslash");
  dir.write("a/b.gif", "folder");
  dir.write("Title.GIF", "mixed");
  dir.write("C:TITLE.GIF", "colon");
  dir.write("Pics/OLD.DAT", "old");
  files.set_host_names(true);

  struct Case {
    std::string path;
    std::string expected;  // the bytes read, or the error
  };
  // "pics/OLD.DAT" is error 3 because no folder is spelled so. "Pics\OLD.DAT" is error 2: it is a
  // single file name, its folder exists, and just the file is missing.
  const Case reads[] = {
      {dir / "a\\b.gif", "backslash"},   {dir / "a/b.gif", "folder"},        {dir / "Title.GIF", "mixed"},
      {dir / "title.gif", "error 2"},    {dir / "TITLE.GIF", "error 2"},     {dir / "C:TITLE.GIF", "colon"},
      {dir / "pics/OLD.DAT", "error 3"}, {dir / "Pics\\OLD.DAT", "error 2"},
  };
  for (const Case& c : reads) EXPECT_EQ(read_all(c.path), c.expected) << c.path;
  // The path comes back unchanged even where no such file exists, so here host_path does not tell
  // whether the open will work.
  for (const Case& c : reads) EXPECT_EQ(files.host_path(c.path), c.path);

  // A new file gets the name as given, beside an existing one of another case.
  platform::dos::Handle h = must(files.create(dir / "Pics/old.dat"));
  ASSERT_EQ(must(files.write(h, "new", 3)), 3);
  ASSERT_TRUE(files.close(h).ok());
  // With the backslash an ordinary character this is a file name that starts with two dots. It
  // must land inside the test folder, not in the one above.
  h = must(files.create(dir / "..\\x.dat"));
  ASSERT_TRUE(files.close(h).ok());
  EXPECT_EQ(dir.names("Pics"), (std::vector<std::string>{"OLD.DAT", "old.dat"}));
  EXPECT_EQ(dir.read("Pics/OLD.DAT"), "old");
  EXPECT_EQ(dir.read("..\\x.dat"), "");

  // The source folder is spelled wrong, so the rename fails on the path. The same call with the
  // exact spelling works on the next line.
  EXPECT_EQ(files.rename(dir / "pics/old.dat", dir / "Pics/NEW.DAT").value, platform::dos::path_not_found);
  ASSERT_TRUE(files.rename(dir / "Pics/old.dat", dir / "Pics/NEW.DAT").ok());
  // NEW.DAT exists but new.dat does not, so remove must not delete the file of the other case.
  EXPECT_EQ(files.remove(dir / "Pics/new.dat").value, platform::dos::file_not_found);
  ASSERT_TRUE(files.remove(dir / "Pics/NEW.DAT").ok());
  EXPECT_EQ(dir.names("Pics"), (std::vector<std::string>{"OLD.DAT"}));

  // Turned off, the same object speaks DOS paths again.
  files.set_host_names(false);
  // The same string now means b.gif in folder a, so the mode is applied at each call and not fixed
  // when the object is built.
  EXPECT_EQ(read_all(dir / "a\\b.gif"), "folder");
  EXPECT_EQ(read_all(dir / "title.gif"), "mixed");
}

TEST_F(DosFilesTest, FilesAreReadInFullBlocksUntilZero) {
  std::string big(20000, '\0');
  // Varying contents let the comparison at the end notice bytes that were not read, which a file
  // of zeros would hide.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<char>(i * 7);
  dir.write("BIG.GIF", big);
  platform::dos::Handle h = must(files.open(dir / "big.gif", OpenAccess::read));
  std::vector<uint8_t> buffer(8192);
  std::vector<uint16_t> counts;
  for (int i = 0; i < 5; ++i) counts.push_back(must(files.read(h, buffer.data(), 8192)));
  // 20000 bytes are 8192 + 8192 + 3616. The short third count is not the end; the end is a count
  // of zero, and reading on past it gives zero again.
  EXPECT_EQ(counts, (std::vector<uint16_t>{8192, 8192, 3616, 0, 0}));
  // The reads at the end of the file leave the buffer alone, so it still starts with the third
  // block, from offset 2 * 8192 = 16384.
  EXPECT_EQ(std::memcmp(buffer.data(), big.data() + 16384, 3616), 0);
}

TEST_F(DosFilesTest, MemoryFilesAreFoundByTheirExactNameFirst) {
  dir.write("TITLE.GIF", "from disk");
  // The same full path exists on disk and in memory. The memory file hides the disk file for
  // exactly this spelling.
  const std::string name = dir / "TITLE.GIF";
  files.add_memory_file(name, {'m', 'e', 'm'});
  // Larger than the buffer of read_all, so the file is read in two pieces, 8192 and 1808 bytes,
  // and the position has to be kept between calls.
  files.add_memory_file("MEM.GIF", std::vector<uint8_t>(10000, 0x42));

  EXPECT_EQ(read_all(name), "mem");
  EXPECT_EQ(read_all(dir / "title.gif"), "from disk") << "another spelling is a disk lookup";
  EXPECT_EQ(read_all("MEM.GIF"), std::string(10000, 0x42));
  // Memory names are not matched without regard to case. The lookup goes on to the disk, where
  // there is no such file.
  EXPECT_EQ(read_all("mem.gif"), "error 2");

  // Asking for write access is refused at the open, even when reading is asked for as well, so no
  // write can reach the stored bytes.
  EXPECT_EQ(files.open("MEM.GIF", OpenAccess::write).value, platform::dos::access_denied);
  EXPECT_EQ(files.open("MEM.GIF", OpenAccess::read_write).value, platform::dos::access_denied);
  EXPECT_EQ(files.create("MEM.GIF").value, platform::dos::access_denied);
  EXPECT_EQ(files.remove("MEM.GIF").value, platform::dos::access_denied);
  EXPECT_EQ(read_all("MEM.GIF").size(), 10000u) << "a memory file cannot be replaced or removed";
}

TEST(ErrnoOutcome, HostErrorsMapToDosErrors) {
  struct Case {
    int error;
    bool device;
    uint16_t code;
  };
  // The device column decides what code means: false gives an extended error for the caller, true
  // gives a device error that is meant for the critical-error handler.
  const Case cases[] = {
      {ENOENT, false, platform::dos::file_not_found},      {ENOTDIR, false, platform::dos::path_not_found},
      {EMFILE, false, platform::dos::too_many_open_files}, {ENFILE, false, platform::dos::too_many_open_files},
      {EACCES, false, platform::dos::access_denied},       {EPERM, false, platform::dos::access_denied},
      {EROFS, false, platform::dos::access_denied},        {EISDIR, false, platform::dos::access_denied},
      {EBADF, false, platform::dos::invalid_handle},       {ENOSPC, false, platform::dos::disk_full},
      {EXDEV, false, platform::dos::not_same_device},      {EEXIST, false, platform::dos::file_exists},
      {EINVAL, false, platform::dos::general_failure},     {EIO, true, platform::dos::device_read_fault},
      {ENXIO, true, platform::dos::device_not_ready},      {ENODEV, true, platform::dos::device_not_ready},
  };
  for (const Case& c : cases) {
    // The second argument is the device code to use for EIO, as EIO alone does not tell a read
    // from a write. ENXIO and ENODEV give device_not_ready instead.
    platform::dos::ErrnoOutcome outcome = platform::dos::outcome_for_errno(c.error, platform::dos::device_read_fault);
    EXPECT_EQ(outcome.device_failure, c.device) << std::strerror(c.error);
    EXPECT_EQ(outcome.code, c.code) << std::strerror(c.error);
  }
}

TEST(DescribeExtendedError, GivesShortLowercaseTexts) {
  // A code without a text of its own is still reported with its number, as 99 shows.
  const std::pair<uint16_t, const char*> cases[] = {
      {2, "file not found"}, {3, "path not found"}, {4, "too many open files"}, {5, "access denied"},
      {6, "invalid handle"}, {15, "invalid drive"}, {39, "disk full"},          {83, "device error (fail on INT 24)"},
      {99, "disk error 99"},
  };
  for (const auto& [code, text] : cases) EXPECT_STREQ(platform::dos::describe_extended_error(code), text);
}

// Read faults injected with each errno: the plain ones come back as extended
// errors without a critical error, the device ones go through the vector.
TEST_F(DosFilesTest, InjectedReadFaultsFollowTheErrnoMapping) {
  install_handler(CriticalAction::fail);
  files.add_memory_file("P.GIF", std::vector<uint8_t>(100, 1));
  const std::pair<int, uint16_t> cases[] = {{EACCES, platform::dos::access_denied},
                                            {EBADF, platform::dos::invalid_handle},
                                            {EIO, platform::dos::fail_on_int24},
                                            {ENXIO, platform::dos::fail_on_int24}};
  for (const auto& [error, expected] : cases) {
    // Cleared for each case, so the count below covers one fault. After the loop the log therefore
    // holds just the ENXIO entry.
    log.device_errors.clear();
    // Setting the plan again starts the read count anew. Without that, the second read of a later
    // round would not be read number 2 and would not fail.
    files.set_faults(FaultPlan{.fail_read_number = 2, .read_errno = error});
    platform::dos::Handle h = must(files.open("P.GIF", OpenAccess::read));
    uint8_t buffer[10];
    EXPECT_EQ(must(files.read(h, buffer, 10)), 10);
    // The handler sees the device code, but after its answer "fail" the caller gets fail_on_int24,
    // for EIO and ENXIO alike.
    platform::dos::DosResult failed = files.read(h, buffer, 10);
    EXPECT_FALSE(failed.ok());
    EXPECT_EQ(failed.value, expected) << std::strerror(error);
    EXPECT_EQ(files.extended_error(), expected);
    EXPECT_EQ(must(files.read(h, buffer, 10)), 10) << "only the Nth read fails";
    EXPECT_EQ(log.device_errors.size(), expected == platform::dos::fail_on_int24 ? 1u : 0u) << std::strerror(error);
    EXPECT_TRUE(files.close(h).ok());
  }
  EXPECT_EQ(log.device_errors, std::vector<uint16_t>{platform::dos::device_not_ready}) << "ENXIO: drive not ready";
}

TEST_F(DosFilesTest, CriticalHandlerAnswersDecideTheRead) {
  files.add_memory_file("P.GIF", {1, 2, 3, 4});
  struct Case {
    CriticalAction answer;
    bool ok;
    uint16_t value;
    size_t calls;
  };
  // The value is an error code when ok is false and a byte count when it is true. On retry the
  // second attempt gets past the fault and reads all 4 bytes into the buffer of 8. Ignore gives a
  // success of 0 bytes, which a reading loop takes for the end of the file.
  const Case cases[] = {
      {CriticalAction::fail, false, platform::dos::fail_on_int24, 1},
      {CriticalAction::terminate, false, platform::dos::fail_on_int24, 1},
      {CriticalAction::retry, true, 4, 1},   // the injected fault was transient
      {CriticalAction::ignore, true, 0, 1},  // as if nothing was read
  };
  for (const Case& c : cases) {
    install_handler(c.answer);
    log.device_errors.clear();
    files.set_faults(FaultPlan{.fail_read_number = 1, .read_errno = EIO});
    platform::dos::Handle h = must(files.open("P.GIF", OpenAccess::read));
    uint8_t buffer[8] = {};
    platform::dos::DosResult r = files.read(h, buffer, sizeof buffer);
    EXPECT_EQ(r.ok(), c.ok) << static_cast<int>(c.answer);
    EXPECT_EQ(r.value, c.value) << static_cast<int>(c.answer);
    // With parentheses the vector holds c.calls copies of the code, so one comparison checks the
    // number of calls and what each was told.
    EXPECT_EQ(log.device_errors, std::vector<uint16_t>(c.calls, platform::dos::device_read_fault));
    EXPECT_TRUE(files.close(h).ok());
  }
}

// No handler is installed here, so the vector is empty. The failure has to be treated as if a
// handler had answered "fail", without a call through the empty entry.
TEST_F(DosFilesTest, DeviceFailureWithoutHandlerFails) {
  files.add_memory_file("P.GIF", {1, 2, 3});
  files.set_faults(FaultPlan{.fail_read_number = 1});  // errno 0 stands for EIO
  platform::dos::Handle h = must(files.open("P.GIF", OpenAccess::read));
  uint8_t buffer[3];
  EXPECT_EQ(files.read(h, buffer, 3).value, platform::dos::fail_on_int24);
}

TEST_F(DosFilesTest, DeviceErrorOnOpenReachesTheHandlerWithItsCode) {
  dir.write("DISK.GIF", "x");
  files.add_memory_file("MEM.GIF", {1});
  // Ignore does not help at an open: there is no handle to give back, so the call fails in the
  // same way as with the answer "fail".
  for (CriticalAction answer : {CriticalAction::fail, CriticalAction::retry, CriticalAction::ignore}) {
    install_handler(answer);
    // Disk files and memory files must meet the injected fault alike, although they are found in
    // different ways.
    for (const std::string& path : {dir / "disk.gif", std::string("MEM.GIF")}) {
      log.device_errors.clear();
      files.set_faults(
          FaultPlan{.device_error_on_open = true, .open_device_error = platform::dos::device_general_failure});
      platform::dos::DosResult r = files.open(path, OpenAccess::read);
      EXPECT_FALSE(r.ok());
      EXPECT_EQ(r.value, platform::dos::fail_on_int24);
      // A retry meets the same fault once more, then the open fails.
      size_t calls = answer == CriticalAction::retry ? 2 : 1;
      EXPECT_EQ(log.device_errors, std::vector<uint16_t>(calls, platform::dos::device_general_failure)) << path;
    }
  }
  // Only existing files meet it: a missing one is still "file not found".
  log.device_errors.clear();
  // The file is looked up before the fault applies, so a wrong name does not bother the user with
  // a device error.
  EXPECT_EQ(files.open(dir / "NONE.GIF", OpenAccess::read).value, platform::dos::file_not_found);
  EXPECT_TRUE(log.device_errors.empty());
  // An empty plan lifts the fault from the same object; nothing of the earlier failures sticks.
  files.set_faults(FaultPlan{});
  EXPECT_TRUE(files.open("MEM.GIF", OpenAccess::read).ok());
}

TEST_F(DosFilesTest, FailingCloseReportsAndReleasesTheHandle) {
  install_handler(CriticalAction::fail);
  files.add_memory_file("P.GIF", {1});
  struct Case {
    int error;
    uint16_t expected;
    size_t calls;
  };
  // EIO goes to the handler once, reported as a write fault because a close may still have data to
  // write. EACCES is no device error, so it comes back directly and the handler is not called.
  for (const Case& c : {Case{EIO, platform::dos::fail_on_int24, 1}, Case{EACCES, platform::dos::access_denied, 0}}) {
    log.device_errors.clear();
    files.set_faults(FaultPlan{});
    platform::dos::Handle h = must(files.open("P.GIF", OpenAccess::read));
    // Set after the open, so that the close is the one call to meet the fault.
    files.set_faults(FaultPlan{.fail_close = true, .close_errno = c.error});
    platform::dos::DosResult r = files.close(h);
    EXPECT_FALSE(r.ok());
    EXPECT_EQ(r.value, c.expected);
    EXPECT_EQ(log.device_errors, std::vector<uint16_t>(c.calls, platform::dos::device_write_fault));
    files.set_faults(FaultPlan{});
    // The plan is emptied first, so this error can come from the handle table alone. A caller must
    // not close again after a failed close, as the number may already belong to another file.
    EXPECT_EQ(files.close(h).value, platform::dos::invalid_handle) << "the handle is gone all the same";
  }
}

TEST_F(DosFilesTest, DiskFullIsAShortWrite) {
  // The first write goes through, which shows that the fault counts writes and that the bytes
  // before it survive.
  files.set_faults(FaultPlan{.fail_write_number = 2, .write_errno = ENOSPC});
  platform::dos::Handle h = must(files.create(dir / "OUT.DAT"));
  EXPECT_EQ(must(files.write(h, "abcdefgh", 8)), 8);
  // The injected fault lets half of the 8 bytes through, so the count is 4.
  platform::dos::DosResult r = files.write(h, "ABCDEFGH", 8);
  ASSERT_TRUE(r.ok()) << "DOS reports a full disk through the count";
  EXPECT_EQ(r.value, 4);
  // The reason is still recorded although the call succeeded. A caller has to compare the count
  // with what it asked for, and can then ask here why it was short.
  EXPECT_EQ(files.extended_error(), platform::dos::disk_full);
  ASSERT_TRUE(files.close(h).ok());
  EXPECT_EQ(dir.read("OUT.DAT"), "abcdefghABCD") << "the count tells what is on the disk";
}

TEST_F(DosFilesTest, WriteDeviceFaultsGoThroughTheVector) {
  // Fail comes first and leaves an empty file. The retry round then creates OUT.DAT afresh, so its
  // "abc" cannot be left from the round before.
  for (CriticalAction answer : {CriticalAction::fail, CriticalAction::retry}) {
    install_handler(answer);
    log.device_errors.clear();
    files.set_faults(FaultPlan{.fail_write_number = 1, .write_errno = EIO});
    platform::dos::Handle h = must(files.create(dir / "OUT.DAT"));
    platform::dos::DosResult r = files.write(h, "abc", 3);
    // One entry in both rounds: the fault hits write number 1, and the repeated write after a
    // retry no longer meets it.
    EXPECT_EQ(log.device_errors, std::vector<uint16_t>{platform::dos::device_write_fault});
    if (answer == CriticalAction::retry) {
      EXPECT_TRUE(r.ok());
      EXPECT_EQ(r.value, 3);
    } else {
      EXPECT_EQ(r.value, platform::dos::fail_on_int24);
    }
    ASSERT_TRUE(files.close(h).ok());
    // Unlike a full disk, a device fault answered with "fail" puts nothing in the file.
    EXPECT_EQ(dir.read("OUT.DAT"), answer == CriticalAction::retry ? "abc" : "");
  }
}

TEST_F(DosFilesTest, TheVectorIsReadAtEachFailure) {
  files.add_memory_file("P.GIF", {1, 2});
  files.set_faults(FaultPlan{.fail_read_number = 1, .read_errno = EIO});
  platform::dos::Handle h = must(files.open("P.GIF", OpenAccess::read));
  // The handle was opened while the vector was still empty. If the open had stored the handler,
  // the read would fail with fail_on_int24 instead of giving 0 bytes.
  install_handler(CriticalAction::ignore);  // replaced after the open
  uint8_t buffer[2];
  EXPECT_EQ(must(files.read(h, buffer, 2)), 0);
  // Together with the count of 0 this shows that the new handler was asked, and asked once.
  EXPECT_EQ(log.device_errors.size(), 1u);
}

}  // namespace
