// SPDX-License-Identifier: MIT
#include "host/replacing_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/file.h>
#include <sys/ptrace.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <utility>

#include "host/break_signal.h"
#include "temp_folder.h"
#include "terminal/terminal_rescue.h"
#include "unprivileged.h"

namespace {

using host::ReplacingFile;
using platform::dos::FaultPlan;

// The two ways the new file is held until the commit: without a name
// (O_TMPFILE), and under a hidden name where a file system has no unnamed files.
struct Holding {
  const char* what;
  FaultPlan faults;
  bool named;
};
const Holding holdings[] = {
    {"unnamed", FaultPlan{}, false},
    {"named", FaultPlan{.no_unnamed_files = true}, true},
};

// `faults` with the holding's way of keeping the new file.
FaultPlan with(const Holding& holding, FaultPlan faults) {
  faults.no_unnamed_files = holding.faults.no_unnamed_files;
  return faults;
}

class ReplacingFileTest : public ::testing::Test {
 protected:
  platform::dos::DosResult write_text(ReplacingFile& file, const std::string& text) {
    return file.write(text.data(), static_cast<uint16_t>(text.size()));
  }

  test_support::TempFolder dir;
  platform::dos::InterruptVectorTable vectors;
  platform::dos::DosFiles files{vectors};
};

TEST_F(ReplacingFileTest, CommitPutsTheNewFileInPlaceOfTheOldOne) {
  for (const Holding& holding : holdings) {
    SCOPED_TRACE(holding.what);
    dir.write("Pics/TITLE.DAT", "old");
    files.set_faults(holding.faults);
    {
      ReplacingFile file(files, dir.path() + "\\pics\\title.dat");
      ASSERT_TRUE(file.open().ok());
      ASSERT_TRUE(write_text(file, "new ").ok());
      ASSERT_TRUE(write_text(file, "bytes").ok());
      // Until the commit the old file is untouched, and the new one has no
      // name at all or lies hidden beside it.
      EXPECT_EQ(dir.read("Pics/TITLE.DAT"), "old");
      const std::vector<std::string> names = dir.names("Pics");
      ASSERT_EQ(names.size(), holding.named ? 2u : 1u);
      if (holding.named) {
        EXPECT_EQ(names.front().front(), '.');
      }
      EXPECT_FALSE(file.in_place());
      ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(dir.names("Pics"), std::vector<std::string>{"TITLE.DAT"}) << "the existing case is kept";
    EXPECT_EQ(dir.read("Pics/TITLE.DAT"), "new bytes");
  }
}

TEST_F(ReplacingFileTest, NewTargetGetsTheGivenNameAndOldPermissionsStay) {
  dir.write("KEEP.DAT", "old");
  ::chmod((dir / "KEEP.DAT").c_str(), 0640);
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
  const Case cases[] = {
      {"disk full", FaultPlan{.fail_write_number = 2, .write_errno = ENOSPC}, true, platform::dos::disk_full},
      {"device error", FaultPlan{.fail_write_number = 1, .write_errno = EIO}, true, platform::dos::fail_on_int24},
      {"failing close", FaultPlan{.fail_close = true, .close_errno = EIO}, true, platform::dos::fail_on_int24},
      {"never committed", FaultPlan{}, false, 0},
  };
  for (const Holding& holding : holdings) {
    for (const Case& c : cases) {
      SCOPED_TRACE(holding.what);
      dir.write("OUT.DAT", "old");
      {
        ReplacingFile file(files, dir / "OUT.DAT");
        files.set_faults(with(holding, c.faults));
        ASSERT_TRUE(file.open().ok()) << c.what;
        (void)write_text(file, "first");
        (void)write_text(file, "second");
        if (c.commit) {
          platform::dos::DosResult r = file.commit();
          EXPECT_FALSE(r.ok()) << c.what;
          EXPECT_EQ(r.value, c.expected) << c.what;
        }
      }
      files.set_faults(FaultPlan{});
      EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.DAT"}) << c.what;
      EXPECT_EQ(dir.read("OUT.DAT"), "old") << c.what;
    }
  }
}

TEST_F(ReplacingFileTest, WritesAfterAFailureAreRefused) {
  files.set_faults(FaultPlan{.fail_write_number = 1, .write_errno = ENOSPC});
  ReplacingFile file(files, dir / "OUT.DAT");
  ASSERT_TRUE(file.open().ok());
  EXPECT_EQ(write_text(file, "abcd").value, platform::dos::disk_full);
  EXPECT_EQ(write_text(file, "efgh").value, platform::dos::disk_full) << "a file with a hole must not grow";
  EXPECT_FALSE(file.commit().ok());
  EXPECT_TRUE(dir.names().empty());
}

TEST_F(ReplacingFileTest, MissingFolderOrDriveFailsTheOpen) {
  dir.write("FILE.DAT", "x");
  const std::pair<std::string, uint16_t> cases[] = {
      {dir / "NoFolder\\OUT.DAT", platform::dos::path_not_found},
      {dir / "FILE.DAT\\OUT.DAT", platform::dos::path_not_found},
      {"C:\\OUT.DAT", platform::dos::invalid_drive},
      {"C:OUT.DAT", platform::dos::invalid_drive},
  };
  for (const auto& [path, expected] : cases) {
    ReplacingFile file(files, path);
    platform::dos::DosResult r = file.open();
    EXPECT_FALSE(r.ok()) << path;
    EXPECT_EQ(r.value, expected) << path;
    EXPECT_EQ(files.extended_error(), expected) << path;
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{"FILE.DAT"});
}

TEST_F(ReplacingFileTest, FolderInPlaceOfTheTargetIsRefused) {
  std::filesystem::create_directory(dir / "OUT.DAT");
  ReplacingFile file(files, dir / "out.dat");
  // Refused before anything is written, as a plain create would be.
  EXPECT_EQ(file.open().value, platform::dos::access_denied);
  EXPECT_FALSE(write_text(file, "x").ok());
  EXPECT_FALSE(file.commit().ok());
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.DAT"});
}

TEST_F(ReplacingFileTest, ReadOnlyFolderIsAccessDenied) {
  std::filesystem::create_directory(dir / "ro");
  ::chmod((dir / "ro").c_str(), 0555);
  test_support::open_to_everyone(dir.path());
  const std::string said = test_support::as_unprivileged([&] {
    platform::dos::InterruptVectorTable own_vectors;
    platform::dos::DosFiles own_files{own_vectors};
    ReplacingFile file(own_files, dir / "ro\\OUT.DAT");
    const platform::dos::DosResult opened = file.open();
    return opened.value == platform::dos::access_denied ? "" : "open gave " + std::to_string(opened.value);
  });
  EXPECT_EQ(said, "");
  EXPECT_TRUE(dir.names("ro").empty());
}

struct stat stat_of(const std::string& path) {
  struct stat st {};
  ::lstat(path.c_str(), &st);
  return st;
}

// What an unprivileged user may write is what a plain write allows: a target
// they may not write is refused and left as it was; a writable target that
// cannot be replaced by a rename (their folder is read-only, the file is not
// theirs) is rewritten in place, keeping its owner.
TEST_F(ReplacingFileTest, AnUnprivilegedUserWritesWhatAPlainWriteWould) {
  struct Case {
    const char* what;
    const char* folder;  // below the test folder
    mode_t folder_mode;
    mode_t file_mode;   // 0: no target file
    bool foreign;       // the target belongs to root, not to the user
    uint16_t expected;  // the open's error, 0 for a successful write
  };
  const Case cases[] = {
      {"read-only target", "a", 0777, 0444, false, platform::dos::access_denied},
      {"someone else's target in a writable folder", "b", 0777, 0644, true, platform::dos::access_denied},
      {"writable target in a read-only folder", "c", 0555, 0666, true, 0},
      {"writable target of someone else", "d", 0777, 0666, true, 0},
      {"new file in a read-only folder", "e", 0555, 0, false, platform::dos::access_denied},
  };
  const bool root = test_support::running_as_root();
  test_support::open_to_everyone(dir.path());
  for (const Case& c : cases) {
    if (c.foreign && !root) continue;  // only root can give a file to someone else
    const std::string folder = dir / c.folder;
    std::filesystem::create_directory(folder);
    if (c.file_mode != 0) {
      dir.write(std::string(c.folder) + "/OUT.DAT", "the old bytes");
      ::chmod((folder + "/OUT.DAT").c_str(), c.file_mode);
      if (root && !c.foreign) (void)::chown((folder + "/OUT.DAT").c_str(), test_support::nobody, test_support::nobody);
    }
    if (root) (void)::chown(folder.c_str(), test_support::nobody, test_support::nobody);
    if (root && c.folder_mode == 0555) (void)::chown(folder.c_str(), 0, 0);
    ::chmod(folder.c_str(), c.folder_mode);
  }
  const struct stat before_c = stat_of(dir / "c/OUT.DAT");
  const std::string said = test_support::as_unprivileged([&] {
    std::string wrong;
    for (const Case& c : cases) {
      if (c.foreign && !root) continue;
      platform::dos::InterruptVectorTable own_vectors;
      platform::dos::DosFiles own_files{own_vectors};
      ReplacingFile file(own_files, dir / c.folder + "\\OUT.DAT");
      const platform::dos::DosResult opened = file.open();
      if (opened.ok() != (c.expected == 0) || (!opened.ok() && opened.value != c.expected)) {
        wrong += std::string(c.what) + ": open gave " + std::to_string(opened.value) + "; ";
        continue;
      }
      if (!opened.ok()) continue;
      const std::string text = "new";
      if (!file.write(text.data(), 3).ok() || !file.commit().ok()) wrong += std::string(c.what) + ": not written; ";
    }
    return wrong;
  });
  EXPECT_EQ(said, "");
  for (const Case& c : cases) {
    if (c.foreign && !root) continue;
    SCOPED_TRACE(c.what);
    EXPECT_EQ(dir.names(c.folder), c.file_mode != 0 ? std::vector<std::string>{"OUT.DAT"} : std::vector<std::string>{});
    if (c.file_mode == 0) continue;
    EXPECT_EQ(dir.read(std::string(c.folder) + "/OUT.DAT"), c.expected == 0 ? "new" : "the old bytes");
    const struct stat st = stat_of(dir / c.folder + "/OUT.DAT");
    EXPECT_EQ(st.st_mode & 07777, c.file_mode);
    if (root) {
      EXPECT_EQ(st.st_uid, c.foreign ? 0u : test_support::nobody);
    }
  }
  EXPECT_EQ(stat_of(dir / "c/OUT.DAT").st_ino, before_c.st_ino) << "rewritten in place";
  ::chmod((dir / "c").c_str(), 0755);  // so that the folder can be removed
}

TEST_F(ReplacingFileTest, OwnerGroupAndModeOfTheOldFileStay) {
  if (!test_support::running_as_root()) GTEST_SKIP() << "only root can give files to another user";
  for (const Holding& holding : holdings) {
    SCOPED_TRACE(holding.what);
    files.set_faults(holding.faults);
    dir.write("OWNED.DAT", "old");
    ASSERT_EQ(::chown((dir / "OWNED.DAT").c_str(), test_support::nobody, test_support::nobody), 0);
    ASSERT_EQ(::chmod((dir / "OWNED.DAT").c_str(), 0604), 0);
    ReplacingFile file(files, dir / "OWNED.DAT");
    ASSERT_TRUE(file.open().ok());
    ASSERT_TRUE(write_text(file, "new").ok());
    ASSERT_TRUE(file.commit().ok());
    EXPECT_FALSE(file.in_place());
    const struct stat st = stat_of(dir / "OWNED.DAT");
    EXPECT_EQ(st.st_uid, test_support::nobody);
    EXPECT_EQ(st.st_gid, test_support::nobody);
    EXPECT_EQ(st.st_mode & 07777, 0604u);
    EXPECT_EQ(dir.read("OWNED.DAT"), "new");
  }
}

// A link names the file to write: the link stays, the file it resolves to is
// replaced, and the new file is made beside that file.
TEST_F(ReplacingFileTest, SymbolicLinksAreFollowedToTheFileTheyName) {
  const struct {
    const char* what;
    const char* link;    // in save/
    const char* points;  // the link's text
    const char* file;    // the file that must get the bytes, below the test folder
  } cases[] = {
      {"relative link", "MENU.DAT", "../game/MENU.DAT", "game/MENU.DAT"},
      {"absolute link", "BACK.DAT", "", "game/BACK.DAT"},
      {"link to a link", "GFX.DAT", "LINK2.DAT", "game/GFX.DAT"},
      {"link to a missing file", "NEW.DAT", "../game/NEW.DAT", "game/NEW.DAT"},
  };
  for (const Holding& holding : holdings) {
    SCOPED_TRACE(holding.what);
    files.set_faults(holding.faults);
    std::filesystem::remove_all(dir / "save");
    std::filesystem::remove_all(dir / "game");
    dir.write("game/MENU.DAT", "old");
    dir.write("game/BACK.DAT", "old");
    dir.write("game/GFX.DAT", "old");
    std::filesystem::create_directory(dir / "save");
    ASSERT_EQ(::symlink("../game/GFX.DAT", (dir / "save/LINK2.DAT").c_str()), 0);
    for (const auto& c : cases) {
      const std::string points = *c.points != '\0' ? c.points : dir / c.file;
      ASSERT_EQ(::symlink(points.c_str(), (dir / "save/" + c.link).c_str()), 0) << c.what;
    }
    for (const auto& c : cases) {
      SCOPED_TRACE(c.what);
      ReplacingFile file(files, dir / "save\\" + c.link);
      ASSERT_TRUE(file.open().ok());
      ASSERT_TRUE(write_text(file, c.what).ok());
      if (holding.named) {
        // The hidden file lies beside the file it replaces, not beside the link.
        const std::vector<std::string> game = dir.names("game");
        EXPECT_EQ(std::count_if(game.begin(), game.end(), [](const std::string& n) { return n.front() == '.'; }), 1);
        EXPECT_EQ(dir.names("save").size(), 5u);
      }
      ASSERT_TRUE(file.commit().ok());
      EXPECT_EQ(dir.read(c.file), c.what);
      EXPECT_TRUE(S_ISLNK(stat_of(dir / "save/" + c.link).st_mode)) << "the link stays a link";
    }
    EXPECT_EQ(dir.names("game"), (std::vector<std::string>{"BACK.DAT", "GFX.DAT", "MENU.DAT", "NEW.DAT"}));
    EXPECT_EQ(dir.names("save").size(), 5u);
  }
}

TEST_F(ReplacingFileTest, ALinkLoopIsAPathNotFound) {
  ASSERT_EQ(::symlink("B.DAT", (dir / "A.DAT").c_str()), 0);
  ASSERT_EQ(::symlink("A.DAT", (dir / "B.DAT").c_str()), 0);
  ReplacingFile file(files, dir / "A.DAT");
  EXPECT_EQ(file.open().value, platform::dos::path_not_found);
  EXPECT_EQ(dir.names().size(), 2u);
}

// A file with several names keeps them all: it is rewritten in place, and
// only once the space for the new bytes is reserved.
TEST_F(ReplacingFileTest, AHardLinkedTargetIsRewrittenInPlace) {
  for (const Holding& holding : holdings) {
    SCOPED_TRACE(holding.what);
    std::filesystem::remove_all(dir / "h");
    dir.write("h/A.DAT", "the old, longer bytes");
    ASSERT_EQ(::link((dir / "h/A.DAT").c_str(), (dir / "h/B.DAT").c_str()), 0);
    const ino_t inode = stat_of(dir / "h/A.DAT").st_ino;

    // A full disk at the reservation leaves the old bytes.
    files.set_faults(with(holding, FaultPlan{.reserve_errno = ENOSPC}));
    {
      ReplacingFile file(files, dir / "h\\A.DAT");
      ASSERT_TRUE(file.open().ok());
      EXPECT_TRUE(file.in_place());
      ASSERT_TRUE(write_text(file, "new").ok());
      EXPECT_EQ(dir.read("h/B.DAT"), "the old, longer bytes") << "nothing is written before the commit";
      EXPECT_EQ(file.commit().value, platform::dos::disk_full);
    }
    EXPECT_EQ(dir.read("h/A.DAT"), "the old, longer bytes");

    files.set_faults(holding.faults);
    {
      ReplacingFile file(files, dir / "h\\A.DAT");
      ASSERT_TRUE(file.open().ok());
      ASSERT_TRUE(write_text(file, "new").ok());
      ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(dir.read("h/A.DAT"), "new");
    EXPECT_EQ(dir.read("h/B.DAT"), "new");
    EXPECT_EQ(stat_of(dir / "h/A.DAT").st_ino, inode);
    EXPECT_EQ(stat_of(dir / "h/A.DAT").st_nlink, 2u);
    EXPECT_EQ(dir.names("h"), (std::vector<std::string>{"A.DAT", "B.DAT"}));

    // A file system without reservations: the file grows with zeros first.
    files.set_faults(with(holding, FaultPlan{.reserve_errno = EOPNOTSUPP}));
    const std::string longer(10000, 'x');
    {
      ReplacingFile file(files, dir / "h\\B.DAT");
      ASSERT_TRUE(file.open().ok());
      ASSERT_TRUE(write_text(file, longer).ok());
      ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(dir.read("h/A.DAT"), longer);
    EXPECT_EQ(stat_of(dir / "h/B.DAT").st_ino, inode);
  }
}

// Names and paths the system cannot take are "name too long", and a name the
// system can take is written although a temporary name beside it could not be.
TEST_F(ReplacingFileTest, NamesTooLongForTheSystem) {
  std::string deep = dir.path();
  while (deep.size() < 4200) deep += "/folder";
  const std::pair<std::string, uint16_t> refused[] = {
      {dir / std::string(256, 'N'), platform::dos::name_too_long},
      {deep + "/OUT.DAT", platform::dos::name_too_long},
  };
  for (const auto& [path, expected] : refused) {
    ReplacingFile file(files, path);
    EXPECT_EQ(file.open().value, expected) << path.size();
    EXPECT_EQ(files.extended_error(), expected);
  }
  const std::string longest(255, 'L');
  for (const Holding& holding : holdings) {
    SCOPED_TRACE(holding.what);
    files.set_faults(holding.faults);
    for (int round = 0; round < 2; ++round) {  // a new file, then one that is replaced
      ReplacingFile file(files, dir / longest);
      ASSERT_TRUE(file.open().ok());
      ASSERT_TRUE(write_text(file, holding.what).ok());
      ASSERT_TRUE(file.commit().ok());
    }
    EXPECT_EQ(dir.read(longest), holding.what);
  }
  EXPECT_EQ(dir.names(), std::vector<std::string>{longest});
}

// A signal that ends the program while the new file is written leaves no
// temporary file: an unnamed one vanishes with the process, a named one is
// removed on the signal's way, whether our own handler or the terminal's
// rescue takes the signal. The write is held up on purpose until the signal
// has been sent, so the test does not depend on timing.
TEST_F(ReplacingFileTest, AnEndingSignalDuringTheWriteLeavesNoTemporaryFile) {
  enum class Moment { write, flush };
  for (const Holding& holding : holdings) {
    for (int number : {SIGTERM, SIGHUP, SIGQUIT}) {
      for (bool rescue : {false, true}) {
        for (Moment moment : {Moment::write, Moment::flush}) {
          SCOPED_TRACE(std::string(holding.what) + " signal " + std::to_string(number) + (rescue ? " rescue" : "") +
                       (moment == Moment::write ? " write" : " flush"));
          dir.write("OUT.DAT", "old");
          int ready[2];
          ASSERT_EQ(::pipe(ready), 0);
          const pid_t child = ::fork();
          ASSERT_GE(child, 0);
          if (child == 0) {
            ::close(ready[0]);
            const rlimit no_core{0, 0};
            ::setrlimit(RLIMIT_CORE, &no_core);
            for (int n : {SIGTERM, SIGHUP, SIGQUIT}) std::signal(n, SIG_DFL);
            const int devnull = ::open("/dev/null", O_WRONLY);
            std::optional<terminal::TerminalRescue> terminal;
            if (rescue) terminal.emplace(-1, devnull, false);
            const auto hold = [&] {
              const ssize_t sent = ::write(ready[1], "h", 1);
              (void)sent;
              for (;;) ::pause();  // a very slow disk
            };
            platform::dos::InterruptVectorTable own_vectors;
            platform::dos::DosFiles own_files{own_vectors};
            FaultPlan faults = holding.faults;
            (moment == Moment::write ? faults.during_write : faults.during_commit) = hold;
            own_files.set_faults(faults);
            ReplacingFile file(own_files, dir / "OUT.DAT");
            const std::string block(32000, 'n');
            if (file.open().ok() && file.write(block.data(), 32000).ok()) (void)file.commit();
            ::_exit(3);  // never reached
          }
          ::close(ready[1]);
          pollfd wait{ready[0], POLLIN, 0};
          char held = 0;
          ASSERT_EQ(::poll(&wait, 1, 10000), 1);
          ASSERT_EQ(::read(ready[0], &held, 1), 1);
          ::close(ready[0]);
          ASSERT_EQ(::kill(child, number), 0);
          int status = 0;
          ASSERT_EQ(::waitpid(child, &status, 0), child);
          EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == number) << status;
          EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.DAT"});
          EXPECT_EQ(dir.read("OUT.DAT"), "old");
        }
      }
    }
  }
}

// A file rewritten in place takes more than one write; an ending signal that
// comes between two of them waits until the last byte is synced, so the
// target holds the old bytes or the new ones, never a mix. A caught SIGINT
// (BreakSignal) is still a break afterwards.
TEST_F(ReplacingFileTest, AnEndingSignalDuringAnInPlaceRewriteWaitsForTheWholeFile) {
  const std::string old_bytes(100000, 'o');
  const std::string new_bytes(90000, 'n');  // two DOS writes
  struct Case {
    int number;
    bool breaks;  // a BreakSignal takes SIGINT
  };
  const Case cases[] = {{SIGTERM, false}, {SIGHUP, false},  {SIGINT, false},
                        {SIGQUIT, false}, {SIGPIPE, false}, {SIGINT, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE("signal " + std::to_string(c.number) + (c.breaks ? " as a break" : ""));
    std::filesystem::remove_all(dir / "h");
    dir.write("h/A.DAT", old_bytes);
    ASSERT_EQ(::link((dir / "h/A.DAT").c_str(), (dir / "h/B.DAT").c_str()), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      const rlimit no_core{0, 0};
      ::setrlimit(RLIMIT_CORE, &no_core);
      for (int n : {SIGTERM, SIGHUP, SIGQUIT, SIGINT, SIGPIPE}) std::signal(n, SIG_DFL);
      std::optional<host::BreakSignal> breaks;
      if (c.breaks) breaks.emplace();
      platform::dos::InterruptVectorTable own_vectors;
      platform::dos::DosFiles own_files{own_vectors};
      int writes = 0;
      own_files.set_faults(FaultPlan{.during_write = [&] {
        if (++writes == 2) ::raise(c.number);  // between the first write and the second
      }});
      ReplacingFile file(own_files, dir / "h\\A.DAT", breaks ? &*breaks : nullptr);
      if (!file.open().ok() || !file.in_place()) ::_exit(4);
      for (std::size_t at = 0; at < new_bytes.size(); at += 30000) {
        if (!file.write(new_bytes.data() + at, 30000).ok()) ::_exit(5);
      }
      if (!file.commit().ok()) ::_exit(6);
      ::_exit(breaks && breaks->arrived() ? 7 : 8);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (c.breaks) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 7) << "the break still arrives: " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.number) << "the signal still ends it: " << status;
    }
    EXPECT_TRUE(dir.read("h/B.DAT") == new_bytes) << "the whole new file, size " << dir.read("h/B.DAT").size();
  }
}

// Two writers of one file rewritten in place take turns: while the first one
// writes, the file is locked and the second waits; it then writes its whole
// file, its size included.
TEST_F(ReplacingFileTest, TwoInPlaceWritersTakeTurns) {
  dir.write("h/A.DAT", std::string(50000, 'o'));
  ASSERT_EQ(::link((dir / "h/A.DAT").c_str(), (dir / "h/B.DAT").c_str()), 0);
  int ready[2], go[2], done[2];
  ASSERT_EQ(::pipe(ready), 0);
  ASSERT_EQ(::pipe(go), 0);
  ASSERT_EQ(::pipe(done), 0);
  // Writes `bytes` over A.DAT; `during` runs in its first write.
  const auto writer = [&](const std::string& bytes, const std::function<void()>& during) {
    const pid_t child = ::fork();
    if (child != 0) return child;
    platform::dos::InterruptVectorTable own_vectors;
    platform::dos::DosFiles own_files{own_vectors};
    bool first = true;
    own_files.set_faults(FaultPlan{.during_write = [&] {
      if (std::exchange(first, false) && during) during();
    }});
    ReplacingFile file(own_files, dir / "h\\A.DAT");
    bool ok = file.open().ok() && file.in_place();
    for (std::size_t at = 0; ok && at < bytes.size(); at += 10000) ok = file.write(bytes.data() + at, 10000).ok();
    ok = ok && file.commit().ok();
    ::_exit(ok ? 0 : 1);
  };
  const pid_t first = writer(std::string(120000, 'a'), [&] {
    char byte = 'h';
    if (::write(ready[1], &byte, 1) != 1 || ::read(go[0], &byte, 1) != 1) ::_exit(2);
  });
  ASSERT_GE(first, 0);
  pollfd wait_ready{ready[0], POLLIN, 0};
  ASSERT_EQ(::poll(&wait_ready, 1, 10000), 1);
  const int probe = ::open((dir / "h/B.DAT").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(probe, 0);
  EXPECT_NE(::flock(probe, LOCK_EX | LOCK_NB), 0) << "the file is locked while it is written";
  EXPECT_EQ(errno, EWOULDBLOCK);
  ::close(probe);

  const pid_t second = writer(std::string(70000, 'b'), [&] {
    char byte = 'w';
    (void)!::write(done[1], &byte, 1);
  });
  ASSERT_GE(second, 0);
  pollfd wait_done{done[0], POLLIN, 0};
  EXPECT_EQ(::poll(&wait_done, 1, 300), 0) << "the second writer waits for the first";
  char byte = 'g';
  ASSERT_EQ(::write(go[1], &byte, 1), 1);
  int status = 0;
  ASSERT_EQ(::waitpid(first, &status, 0), first);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  ASSERT_EQ(::waitpid(second, &status, 0), second);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  for (int fd : {ready[0], ready[1], go[0], go[1], done[0], done[1]}) ::close(fd);
  EXPECT_TRUE(dir.read("h/B.DAT") == std::string(70000, 'b')) << "size " << dir.read("h/B.DAT").size();
}

// The hidden name that an unnamed file gets before it replaces the target is
// renamed over the target by the very next system call: a SIGKILL, which no
// handler sees, has no moment between the two to leave it behind. Traced.
TEST_F(ReplacingFileTest, TheHiddenLinkIsRenamedByTheNextSystemCall) {
  dir.write("OUT.DAT", "old");
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(9);
    ::raise(SIGSTOP);
    platform::dos::InterruptVectorTable own_vectors;
    platform::dos::DosFiles own_files{own_vectors};
    ReplacingFile file(own_files, dir / "OUT.DAT");
    const std::string text = "new";
    const bool ok = file.open().ok() && file.write(text.data(), 3).ok() && file.commit().ok();
    ::_exit(ok ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  if (WIFEXITED(status) && WEXITSTATUS(status) == 9) GTEST_SKIP() << "no ptrace here";
  ASSERT_TRUE(WIFSTOPPED(status)) << status;
  ASSERT_EQ(::ptrace(PTRACE_SETOPTIONS, child, nullptr, PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL), 0);
  std::vector<long> calls;  // the numbers of the calls made, in order
  int pass_on = 0;
  for (;;) {
    ASSERT_EQ(::ptrace(PTRACE_SYSCALL, child, nullptr, pass_on), 0);
    pass_on = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) || WIFSIGNALED(status)) break;
    if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
      pass_on = WSTOPSIG(status);
      continue;
    }
    __ptrace_syscall_info info{};
    ASSERT_GT(::ptrace(PTRACE_GET_SYSCALL_INFO, child, sizeof info, &info), 0);
    if (info.op == PTRACE_SYSCALL_INFO_ENTRY) calls.push_back(static_cast<long>(info.entry.nr));
  }
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(dir.read("OUT.DAT"), "new");
  EXPECT_EQ(dir.names(), std::vector<std::string>{"OUT.DAT"});
  const auto link = std::find(calls.rbegin(), calls.rend(), SYS_linkat);
  ASSERT_NE(link, calls.rend()) << "the file was linked";
  ASSERT_NE(link, calls.rbegin());
  const long next = *std::prev(link);
  EXPECT_TRUE(next == SYS_renameat || next == SYS_renameat2) << "the call after the link was " << next;
}

// fs.protected_symlinks as the kernel keeps it: in a sticky folder everyone
// may write to (such as /tmp), a link planted by another user is not followed
// (access denied, the file it names untouched) unless it belongs to the one
// who follows it or to the folder's owner; elsewhere links are followed.
TEST_F(ReplacingFileTest, ALinkPlantedInASharedStickyFolderIsNotFollowed) {
  if (!test_support::running_as_root()) GTEST_SKIP() << "only root can be another user than the link's owner";
  struct Folder {
    const char* name;
    mode_t mode;
    uid_t owner;
  };
  const Folder folders[] = {{"sticky", 01777, 0}, {"open", 0777, 0}, {"nobodys", 01777, test_support::nobody}};
  test_support::open_to_everyone(dir.path());
  dir.write("game/OUT.DAT", "old");
  ::chmod((dir / "game/OUT.DAT").c_str(), 0666);  // the link's owner may write it too
  for (const Folder& folder : folders) {
    std::filesystem::create_directory(dir / folder.name);
    ASSERT_EQ(::chown((dir / folder.name).c_str(), folder.owner, folder.owner), 0);
    ASSERT_EQ(::chmod((dir / folder.name).c_str(), folder.mode), 0);
  }
  const std::string planted = test_support::as_unprivileged([&] {
    for (const Folder& folder : folders) {
      if (::symlink("../game/OUT.DAT", (dir / folder.name + "/LINK.DAT").c_str()) != 0) return "no link planted";
    }
    return "";
  });
  ASSERT_EQ(planted, "");

  // Writes through the link in `folder`; whether the file it names got the bytes.
  const auto write_through = [&](const char* folder, bool as_owner) {
    dir.write("game/OUT.DAT", "old");
    const auto attempt = [&] {
      platform::dos::InterruptVectorTable own_vectors;
      platform::dos::DosFiles own_files{own_vectors};
      ReplacingFile file(own_files, dir / folder + "\\LINK.DAT");
      const platform::dos::DosResult opened = file.open();
      if (!opened.ok()) return opened.value == platform::dos::access_denied ? "refused" : "failed otherwise";
      const bool written = file.write("new", 3).ok() && file.commit().ok();
      return written ? "" : "not written";
    };
    const std::string said = as_owner ? test_support::as_unprivileged(attempt) : attempt();
    EXPECT_TRUE(S_ISLNK(stat_of(dir / folder + "/LINK.DAT").st_mode)) << "the link stays";
    EXPECT_EQ(dir.read("game/OUT.DAT"), said.empty() ? "new" : "old");
    return said;
  };
  struct Case {
    int setting;
    const char* folder;
    bool as_owner;  // the link's owner writes, else root
    const char* expected;
  };
  const Case cases[] = {
      {1, "sticky", false, "refused"}, {2, "sticky", false, "refused"}, {1, "sticky", true, ""},
      {1, "open", false, ""},          {1, "nobodys", false, ""},       {0, "sticky", false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.folder) + (c.as_owner ? " by the link's owner" : " by root") + ", setting " +
                 std::to_string(c.setting));
    host::override_protected_symlinks(c.setting);
    EXPECT_EQ(write_through(c.folder, c.as_owner), c.expected);
  }
  // And as the kernel is set on this machine.
  host::override_protected_symlinks(-1);
  std::ifstream sysctl("/proc/sys/fs/protected_symlinks");
  int setting = 0;
  sysctl >> setting;
  EXPECT_EQ(write_through("sticky", false), setting >= 1 ? "refused" : "") << "kernel setting " << setting;
}

}  // namespace
