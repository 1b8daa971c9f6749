/*
 * Drives ReplacingFile against a real temporary folder through the DOS file layer. The order under
 * test is open, then writes into a hidden temporary file beside the target, then a commit that
 * puts it in the target's place. Where open succeeds but the commit fails or never comes, the
 * folder must end up as it was before. Failures come either from a FaultPlan set on the shared
 * DosFiles or from real obstacles on disk.
 */
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include "temp_folder.h"

namespace {

using dos::FaultPlan;
using dos::ReplacingFile;

class ReplacingFileTest : public ::testing::Test {
 protected:
  // The length is cut to 16 bits, so a text over 65535 bytes would be written short; keep test
  // texts below that.
  dos::DosResult write_text(ReplacingFile& file, const std::string& text) {
    return file.write(text.data(), static_cast<uint16_t>(text.size()));
  }

  test_support::TempFolder dir;
  // Must stay declared before files, which is built from it and destroyed ahead of it.
  dos::InterruptVectorTable vectors;
  dos::DosFiles files{vectors};
};

TEST_F(ReplacingFileTest, CommitPutsTheNewFileInPlaceOfTheOldOne) {
  dir.write("Pics/TITLE.DAT", "old");
  {
    ReplacingFile file(files, dir.path() + "\\pics\\title.dat");
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(write_text(file, "new ").ok());
    ASSERT_TRUE(write_text(file, "bytes").ok());
    // Until the commit the old file is untouched and the new one lies hidden beside it.
    EXPECT_EQ(dir.read("Pics/TITLE.DAT"), "old");
    EXPECT_EQ(dir.names("Pics").size(), 2u);
    // Looks at the first name only, so it relies on the dot name being listed ahead of TITLE.DAT.
    EXPECT_EQ(dir.names("Pics").front().front(), '.');
    EXPECT_TRUE(std::filesystem::exists(*files.host_path(file.temporary_path())));
    ASSERT_TRUE(file.commit().ok());
  }
  EXPECT_EQ(dir.names("Pics"), std::vector<std::string>{"TITLE.DAT"}) << "the existing case is kept";
  EXPECT_EQ(dir.read("Pics/TITLE.DAT"), "new bytes");
}

TEST_F(ReplacingFileTest, NewTargetGetsTheGivenNameAndOldPermissionsStay) {
  dir.write("KEEP.DAT", "old");
  ::chmod((dir / "KEEP.DAT").c_str(), 0640);
  // Fresh.Dat matches nothing and keeps its spelling; keep.dat finds KEEP.DAT, whose name and mode
  // 0640 must survive the replacement.
  for (const char* name : {"Fresh.Dat", "keep.dat"}) {
    ReplacingFile file(files, dir / name);
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(write_text(file, "data").ok());
    ASSERT_TRUE(file.commit().ok());
  }
  EXPECT_EQ(dir.names(), (std::vector<std::string>{"Fresh.Dat", "KEEP.DAT"}));
  EXPECT_EQ(dir.read("Fresh.Dat"), "data");
  struct stat st;
  ASSERT_EQ(::stat((dir / "KEEP.DAT").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// Every way of failing keeps the old file and leaves no temporary file behind.
TEST_F(ReplacingFileTest, FailuresKeepTheOldFile) {
  struct Case {
    const char* what;
    FaultPlan faults;
    bool commit;
    uint16_t expected;  // the commit's error, 0 for "no commit"
  };
  // Writes count from 1: with fail_write_number 2, "first" goes through, "second" hits ENOSPC, and
  // the commit reports disk_full.
  const Case cases[] = {
      {"disk full", FaultPlan{.fail_write_number = 2, .write_errno = ENOSPC}, true, dos::disk_full},
      {"device error", FaultPlan{.fail_write_number = 1, .write_errno = EIO}, true, dos::fail_on_int24},
      {"failing close", FaultPlan{.fail_close = true, .close_errno = EIO}, true, dos::fail_on_int24},
      {"never committed", FaultPlan{}, false, 0},
  };
  for (const Case& c : cases) {
    dir.write("OUT.DAT", "old");
    {
      ReplacingFile file(files, dir / "OUT.DAT");
      files.set_faults(c.faults);
      ASSERT_TRUE(file.open().ok()) << c.what;
      (void)write_text(file, "first");
      (void)write_text(file, "second");
      if (c.commit) {
        // The write results were dropped above, so the commit alone has to report an earlier
        // failed write.
        dos::DosResult r = file.commit();
        EXPECT_FALSE(r.ok()) << c.what;
        EXPECT_EQ(r.value, c.expected) << c.what;
      }
    }
    // Cleared only after the inner block, so the file's destructor still runs under the faults.
    files.set_faults(FaultPlan{});
    EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.DAT"}) << c.what;
    EXPECT_EQ(dir.read("OUT.DAT"), "old") << c.what;
  }
}

TEST_F(ReplacingFileTest, WritesAfterAFailureAreRefused) {
  files.set_faults(FaultPlan{.fail_write_number = 1, .write_errno = ENOSPC});
  ReplacingFile file(files, dir / "OUT.DAT");
  ASSERT_TRUE(file.open().ok());
  EXPECT_EQ(write_text(file, "abcd").value, dos::disk_full);
  // The plan fails write 1 only, so this second refusal comes from the remembered error.
  EXPECT_EQ(write_text(file, "efgh").value, dos::disk_full) << "a file with a hole must not grow";
  EXPECT_FALSE(file.commit().ok());
  // The file object is still alive here, so the failed commit itself must have removed the
  // temporary file.
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(ReplacingFileTest, MissingFolderOrDriveFailsTheOpen) {
  dir.write("FILE.DAT", "x");
  const std::pair<std::string, uint16_t> cases[] = {
      {dir / "NoFolder\\OUT.DAT", dos::path_not_found},
      {dir / "FILE.DAT\\OUT.DAT", dos::path_not_found},
      {"C:\\OUT.DAT", dos::invalid_drive},
      {"C:OUT.DAT", dos::invalid_drive},
  };
  for (const auto& [path, expected] : cases) {
    ReplacingFile file(files, path);
    dos::DosResult r = file.open();
    EXPECT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.value, expected) << path;
    EXPECT_EQ(files.extended_error(), expected) << path;
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.DAT"});
}

TEST_F(ReplacingFileTest, FolderInPlaceOfTheTargetIsRefused) {
  std::filesystem::create_directory(dir / "OUT.DAT");
  ReplacingFile file(files, dir / "out.dat");
  // A folder bearing the target's name doesn't stop the open; the clash surfaces at the commit.
  ASSERT_TRUE(file.open().ok());
  ASSERT_TRUE(write_text(file, "x").ok());
  EXPECT_EQ(file.commit().value, dos::access_denied);
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.DAT"});
}

TEST_F(ReplacingFileTest, ReadOnlyFolderIsAccessDenied) {
  std::filesystem::create_directory(dir / "ro");
  ::chmod((dir / "ro").c_str(), 0555);
  // Root writes into read-only folders all the same (CI runs as root).
  if (std::ofstream(dir / "ro/probe")) GTEST_SKIP() << "read-only folders are writable for this user";
  ReplacingFile file(files, dir / "ro\\OUT.DAT");
  // The temporary file is created in the target's folder, so a read-only folder already fails the
  // open.
  EXPECT_EQ(file.open().value, dos::access_denied);
}

}  // namespace
