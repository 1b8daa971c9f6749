// SPDX-License-Identifier: MIT
// scripts/uninstall (`make uninstall`) takes away exactly what
// `cmake --install` of this build folder put down, as its install_manifest.txt
// lists it: the installed files, then the folders they leave empty, and
// nothing else. Each test installs this build into a scratch prefix first.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "kept_install_manifest.h"
#include "run_program.h"
#include "temp_folder.h"
#include "unprivileged.h"

namespace {

namespace fs = std::filesystem;
using test_support::ProgramOptions;
using test_support::ProgramRun;
using test_support::TempFolder;

// One build folder serves all the tests here, so they share its manifest too: an install in one
// test rewrites the file that another reads or deletes. That is why the tests declare a
// KeptInstallManifest before their first install. Being declared ahead of the scratch folder, it
// is also destroyed after it.
const std::string build_folder = QUARZINE_BUILD_DIR;
const fs::path manifest = fs::path(build_folder) / "install_manifest.txt";
const std::string uninstall_script = std::string(QUARZINE_SOURCE_DIR) + "/scripts/uninstall";

// The options for a run under `destdir` (empty: with no DESTDIR at all).
ProgramOptions with_destdir(std::vector<std::string> arguments, const std::string& destdir) {
  // An empty `destdir` removes the variable instead of leaving it alone. Otherwise a DESTDIR
  // inherited from whoever runs the tests would send the files somewhere other than the prefix the
  // test then looks in.
  ProgramOptions options;
  options.arguments = std::move(arguments);
  if (destdir.empty()) {
    options.unset_environment = {"DESTDIR"};
  } else {
    options.environment = {{"DESTDIR", destdir}};
  }
  return options;
}

ProgramRun install(const std::string& prefix, const std::string& destdir = "") {
  return test_support::run_program(QUARZINE_CMAKE_COMMAND,
                                   with_destdir({"--install", build_folder, "--prefix", prefix}, destdir));
}

// The script takes the build folder first, then the prefix. The prefix is passed separately from
// the manifest's own paths, which lets a test name one that does not match them.
ProgramOptions uninstall_options(const std::string& prefix, const std::string& destdir = "") {
  return with_destdir({build_folder, prefix}, destdir);
}

ProgramRun uninstall(const std::string& prefix, const std::string& destdir = "") {
  return test_support::run_program(uninstall_script, uninstall_options(prefix, destdir));
}

// Everything below `root` as paths relative to it, folders with a trailing
// slash, sorted.
std::vector<std::string> tree(const fs::path& root) {
  std::vector<std::string> found;
  // The iterator throws when `root` does not exist. A test that calls this after an uninstall
  // therefore also relies on the prefix or stage folder itself still being there.
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
    // With a root of /t/p, the folder /t/p/bin becomes "bin/" and the file /t/p/bin/qdat becomes
    // "bin/qdat". The slash is what files_of() later tells them apart by.
    found.push_back(fs::relative(entry.path(), root).generic_string() + (entry.is_directory() ? "/" : ""));
  }
  // Directory iteration has no defined order, so sorting is what lets two trees be compared as
  // whole vectors.
  std::sort(found.begin(), found.end());
  return found;
}

// The files of a tree, without its folders.
std::vector<std::string> files_of(const std::vector<std::string>& paths) {
  std::vector<std::string> files;
  // copy_if keeps the order of its input, so a sorted tree gives sorted files, and expected lists
  // must be written in that order.
  std::copy_if(paths.begin(), paths.end(), std::back_inserter(files),
               [](const std::string& p) { return !p.ends_with("/"); });
  return files;
}

// The manifest's lines: the installed files, one absolute path each.
std::vector<std::string> manifest_lines() {
  std::vector<std::string> lines;
  std::ifstream in(manifest);
  // A manifest that is missing or cannot be opened gives an empty list, not an error. Skipping
  // blank lines keeps size() equal to the number of files listed.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty()) lines.push_back(line);
  }
  return lines;
}

std::string described(const ProgramRun& run) {
  return "status " + std::to_string(run.status) + "\nout:\n" + run.out + "\nerr:\n" + run.err;
}

TEST(Uninstall, TakesAwayEverythingTheInstallPutUnderAPrefixWithSpaces) {
  const test_support::KeptInstallManifest kept(build_folder);
  const TempFolder scratch;
  const std::string prefix = scratch / "a prefix";
  const ProgramRun installed = install(prefix);
  ASSERT_EQ(installed.status, 0) << described(installed);
  // Read before the uninstall, which deletes the manifest; the count is needed afterwards for the
  // script's message.
  const std::vector<std::string> files = manifest_lines();
  const std::vector<std::string> put_down = tree(prefix);
  for (const char* expected :
       {"bin/pixbake", "bin/tarvo", "bin/qdat", "share/quarzine/PIXBAKE.TXT", "share/man/man1/pixbake.1.gz"}) {
    EXPECT_NE(std::find(put_down.begin(), put_down.end(), expected), put_down.end()) << expected;
    EXPECT_NE(std::find(files.begin(), files.end(), prefix + "/" + std::string(expected)), files.end()) << expected;
  }
  // The loop above only samples a few names. Comparing the counts catches an installed file that
  // the manifest leaves out, which the uninstall could not know about.
  EXPECT_EQ(std::count_if(put_down.begin(), put_down.end(), [](const std::string& p) { return !p.ends_with("/"); }),
            static_cast<long>(files.size()))
      << "the manifest lists every installed file";

  const ProgramRun removed = uninstall(prefix);
  EXPECT_EQ(removed.status, 0) << described(removed);
  EXPECT_NE(removed.out.find("removed " + std::to_string(files.size()) + " files installed under " + prefix),
            std::string::npos)
      << removed.out;
  EXPECT_EQ(files_of(tree(prefix)), std::vector<std::string>{}) << "no file stays";
  EXPECT_FALSE(fs::exists(prefix + "/share/quarzine")) << "the project's own folder goes";
  // By now bin/ holds no files, yet it must remain: being empty is not enough for a folder to go,
  // unlike share/quarzine, which belongs to the project.
  EXPECT_TRUE(fs::is_directory(prefix + "/bin")) << "shared folders stay";
  EXPECT_FALSE(fs::exists(manifest)) << "everything it listed is gone";

  // With the manifest gone, a second run has nothing to work from and must still succeed, so
  // repeating an uninstall is no error.
  const ProgramRun again = uninstall(prefix);
  EXPECT_EQ(again.status, 0) << described(again);
  EXPECT_NE(again.out.find("nothing installed from this build folder"), std::string::npos) << again.out;
}

TEST(Uninstall, LeavesWhatTheInstallDidNotPutThereWithTheFoldersHoldingIt) {
  const test_support::KeptInstallManifest kept(build_folder);
  const TempFolder scratch;
  const std::string prefix = scratch / "usr local";
  scratch.write("usr local/bin/other-tool", "#!/bin/sh\n");
  scratch.write("usr local/share/quarzine/NOTES.TXT", "my notes\n");
  scratch.write("usr local/share/man/man5/quarzine.5", ".TH QUARZINE 5\n");
  // An empty folder inside the project's own one, absent from the manifest. It must survive
  // although it holds nothing, and files_of() would not show its loss, hence the separate check
  // below.
  fs::create_directories(prefix + "/share/quarzine/saved");
  const ProgramRun installed = install(prefix);
  ASSERT_EQ(installed.status, 0) << described(installed);
  // The manifest still lists this file, so the script meets a path that no longer exists. It has
  // to report that and carry on with status 0.
  fs::remove(prefix + "/bin/tarvo");  // taken away by hand since

  const ProgramRun removed = uninstall(prefix);
  EXPECT_EQ(removed.status, 0) << described(removed);
  EXPECT_NE(removed.out.find("Already gone: " + prefix + "/bin/tarvo"), std::string::npos) << removed.out;
  EXPECT_EQ(files_of(tree(prefix)),
            (std::vector<std::string>{"bin/other-tool", "share/man/man5/quarzine.5", "share/quarzine/NOTES.TXT"}));
  EXPECT_TRUE(fs::is_directory(prefix + "/share/quarzine/saved"));
  EXPECT_EQ(scratch.read("usr local/share/quarzine/NOTES.TXT"), "my notes\n");
}

TEST(Uninstall, PutsDestdirBeforeEveryPathAsTheInstallDoes) {
  const test_support::KeptInstallManifest kept(build_folder);
  const TempFolder scratch;
  const std::string stage = scratch / "stage folder";
  // A prefix no machine has, so that a DESTDIR overlooked could harm nothing.
  const std::string prefix = "/" + fs::path(scratch.path()).filename().string() + " prefix";
  const ProgramRun installed = install(prefix, stage);
  ASSERT_EQ(installed.status, 0) << described(installed);
  // Without this check, an install that ignored DESTDIR would leave nothing under the stage and
  // the later "no file stays" could not be trusted. The prefix starts with a slash, so plain
  // concatenation gives the staged path.
  ASSERT_TRUE(fs::exists(stage + prefix + "/bin/pixbake"));

  const ProgramRun removed = uninstall(prefix, stage);
  EXPECT_EQ(removed.status, 0) << described(removed);
  // Looks through the whole stage, not just the prefix below it, so a file left anywhere in it is
  // noticed.
  EXPECT_EQ(files_of(tree(stage)), std::vector<std::string>{}) << "no file stays";
  EXPECT_FALSE(fs::exists(stage + prefix + "/share/quarzine"));
}

TEST(Uninstall, RemovesNothingWhenTheManifestIsOfAnotherPrefix) {
  const test_support::KeptInstallManifest kept(build_folder);
  const TempFolder scratch;
  const ProgramRun installed = install(scratch / "one");
  ASSERT_EQ(installed.status, 0) << described(installed);
  // Folders are part of this snapshot, so the refused run may not remove even an empty one.
  const std::vector<std::string> put_down = tree(scratch / "one");

  const ProgramRun refused = uninstall(scratch / "two");
  EXPECT_EQ(refused.status, 1) << described(refused);
  EXPECT_NE(refused.err.find("lists files outside " + (scratch / "two") + "; nothing removed"), std::string::npos)
      << refused.err;
  EXPECT_NE(refused.err.find(scratch / "one/bin/pixbake"), std::string::npos) << refused.err;
  EXPECT_EQ(tree(scratch / "one"), put_down);
  // The next uninstall depends on this manifest still being there.
  EXPECT_TRUE(fs::exists(manifest));

  // The same prefix written another way is the install's own.
  const ProgramRun removed = uninstall(scratch / "two/../one/");
  EXPECT_EQ(removed.status, 0) << described(removed);
  EXPECT_EQ(files_of(tree(scratch / "one")), std::vector<std::string>{});
}

TEST(Uninstall, KeepsTheManifestWhenAFileCannotBeRemoved) {
  const test_support::KeptInstallManifest kept(build_folder);
  const TempFolder scratch;
  const std::string prefix = scratch / "prefix";
  const ProgramRun installed = install(prefix);
  ASSERT_EQ(installed.status, 0) << described(installed);
  // The unprivileged user may look into the prefix but not change bin/. It
  // runs copies of the script and the manifest, since the source and build
  // folders need not be open to it.
  test_support::open_to_everyone(scratch.path());
  ::chmod((prefix + "/bin").c_str(), 0555);
  // The script finds the manifest through the build folder it is given, so a folder holding just
  // that one file can stand in for the real one.
  fs::create_directory(scratch / "build");
  const std::string manifest_copy = scratch / "build/install_manifest.txt";
  fs::copy_file(manifest, manifest_copy);
  fs::copy_file(uninstall_script, scratch / "uninstall");

  // Deleting a file needs write permission on its folder, which mode 0555 withholds from bin/.
  // Root would pass over that, hence the unprivileged run. The mode is put back straight
  // afterwards, before any check, so that the final uninstall can empty bin/.
  const ProgramRun refused =
      test_support::run_unprivileged(scratch / "uninstall", with_destdir({scratch / "build", prefix}, ""));
  ::chmod((prefix + "/bin").c_str(), 0755);
  EXPECT_EQ(refused.status, 1) << described(refused);
  EXPECT_NE(refused.err.find("some files could not be removed; " + manifest_copy + " is kept"), std::string::npos)
      << refused.err;
  EXPECT_TRUE(fs::exists(prefix + "/bin/pixbake"));
  EXPECT_TRUE(fs::exists(manifest_copy));

  // This run uses the real build folder, whose manifest the refused run did not touch because it
  // worked on the copy. Files that run did manage to remove merely count as already gone.
  const ProgramRun finished = uninstall(prefix);
  EXPECT_EQ(finished.status, 0) << described(finished);
  EXPECT_EQ(files_of(tree(prefix)), std::vector<std::string>{});
}

}  // namespace
