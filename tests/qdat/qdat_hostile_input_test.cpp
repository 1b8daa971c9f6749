// Inputs a script may hand qdat by mistake or by malice: folders, pipes,
// devices, huge files, pictures that inflate without end. Each is an error
// line naming the file and status 1, never an abort or a hang.
#include <sys/stat.h>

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

// Runs each case in `folder`: status 1, the error line, nothing on standard output.
void expect_refusals(const test_support::TempFolder& folder, const std::vector<Refused>& cases) {
  for (const Refused& r : cases) {
    SCOPED_TRACE(r.what);
    const test_support::ProgramRun run = qdat(folder, r.arguments);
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
      folder, {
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

}  // namespace
