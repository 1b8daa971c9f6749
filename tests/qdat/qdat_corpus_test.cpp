// SPDX-License-Identifier: MIT
// Real-world GIFs of the shared corpus (odd sizes, interlaced, truncated,
// refused): qdat import with the tools' rules writes what pixbake writes, and
// nothing where pixbake writes nothing; check describes each without failing
// on its own account.
#include <algorithm>
#include <filesystem>

#include "qdat_fixture.h"

namespace {

namespace fs = std::filesystem;

TEST(QdatCorpus, ImportWritesWhatPixbakeWritesForEveryCorpusGif) {
  const fs::path corpus = fs::path(QUARZINE_SHARED_DIR) / "corpus";
  if (!fs::is_directory(corpus)) GTEST_SKIP() << "no shared corpus";
  std::vector<fs::path> gifs;
  for (const auto& entry : fs::recursive_directory_iterator(corpus)) {
    if (!entry.is_regular_file() || entry.path().extension() != ".gif") continue;
    if (entry.path().string().find("_derived") != std::string::npos) continue;
    if (entry.file_size() > 256 * 1024) continue;
    gifs.push_back(entry.path());
  }
  std::sort(gifs.begin(), gifs.end());
  ASSERT_FALSE(gifs.empty());

  test_support::TempFolder folder;
  int written = 0;
  for (const fs::path& gif : gifs) {
    SCOPED_TRACE(gif.string());
    fs::remove_all(fs::path(folder.path()) / "pixbake");
    fs::remove_all(fs::path(folder.path()) / "qdat");
    folder.write("pixbake/.keep", "");
    folder.write("qdat/.keep", "");
    fs::copy_file(gif, fs::path(folder.path()) / "picture.gif", fs::copy_options::overwrite_existing);

    const test_support::ProgramRun tool = qdat_test::pixbake(folder, "pixbake/", "", "MENU.DAT", "picture.gif");
    const test_support::ProgramRun ours =
        qdat_test::qdat(folder, {"import", "picture.gif", "MENU.DAT", "-o", "qdat", "--mask", "--crop", "--index"});
    const std::string expected = folder.read("pixbake/MENU.DAT");
    // pixbake ends with status 1 exactly when it wrote nothing.
    EXPECT_EQ(tool.status, expected == "<missing>" ? 1 : 0) << tool.err;
    if (expected == "<missing>") {
      EXPECT_EQ(ours.status, 1);
      EXPECT_EQ(ours.err.rfind("qdat: can't load 'picture.gif': ", 0), 0u) << ours.err;
      EXPECT_EQ(folder.names("qdat"), std::vector<std::string>{".keep"});
    } else {
      EXPECT_EQ(ours.status, 0) << ours.err;
      EXPECT_TRUE(folder.read("qdat/MENU.DAT") == expected);
      // A picture that ends early after its last row gets the tools' warning.
      EXPECT_EQ(ours.err.find("' ends early (") != std::string::npos,
                tool.out.find("' ends early (") != std::string::npos)
          << ours.err;
      ++written;
    }
    const test_support::ProgramRun checked = qdat_test::qdat(folder, {"check", "picture.gif"});
    EXPECT_EQ(checked.status, expected == "<missing>" ? 1 : 0) << checked.err;
  }
  EXPECT_GT(written, 0);
}

}  // namespace
