// SPDX-License-Identifier: MIT
#include "platform/command_interpreter.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <optional>

#include "temp_folder.h"

namespace {

using test_support::TempFolder;

// Sets an environment variable (or unsets it with nullopt) for one scope.
class ScopedEnv {
 public:
  // Keeps the name as a bare pointer, so the string must outlive the object. The tests pass
  // literals.
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before the change, because setenv and unsetenv may invalidate the
    // pointer that getenv returned.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value) {
      ::setenv(name, value->c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }
  // A variable that did not exist before is removed again rather than left empty, since unset and
  // empty are different states for getenv.
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }
  // A copy would restore the variable a second time, perhaps after a later scope had changed it.
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  const char* name_;
  std::optional<std::string> old_;
};

class CommandInterpreterTest : public ::testing::Test {
 protected:
  // A stub editor that records its arguments, one a line, into `log`, after a
  // pause so that a caller that does not wait would find no log yet.
  std::string make_editor(const std::string& name, const std::string& log) {
    std::string path = dir / name;
    // The log path stands in single quotes in the script, so it must not contain one itself. "$@"
    // keeps each argument whole, so a name with blanks still gives one line.
    dir.write(name, "#!/bin/sh\nsleep 0.2\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" + log + "'\n");
    ::chmod(path.c_str(), 0755);
    return path;
  }
  TempFolder dir;
};

TEST_F(CommandInterpreterTest, EditRunsTheEditorWithTheFileAsOneArgument) {
  // A shell would split this name at the blanks, end the command at the semicolon and run touch,
  // which would leave a file x behind.
  const std::string weird = "Pix Bake;$(touch x) 'q'.TXT";
  dir.write(weird, "help");
  std::string editor = make_editor("stub-editor", dir / "args.log");
  // VISUAL is tried before EDITOR, so a value from the developer's own environment would keep the
  // stub from running.
  ScopedEnv visual("VISUAL", std::nullopt);
  // The variable may carry options after the program. They are split at blanks, and the double
  // blank here must not produce an empty argument.
  ScopedEnv env("EDITOR", editor + "  --wait");

  // The verb is case-blind and the file goes through the DOS path layer.
  platform::dos::CommandResult result =
      platform::dos::run_command_line("eDiT " + dir.path() + "\\pix bake;$(TOUCH X) 'Q'.txt");
  EXPECT_TRUE(result.started) << result.error;
  // The editor receives the spelling found on disk, not the one typed. That the log can be read at
  // all shows the call waited for the editor to end.
  EXPECT_EQ(dir.read("args.log"), "--wait\n" + (dir / weird) + "\n");
  EXPECT_FALSE(std::filesystem::exists(dir / "x")) << "no shell saw the name";
}

TEST_F(CommandInterpreterTest, VisualComesFirstAndUnstartableEditorsAreSkipped) {
  dir.write("PIXBAKE.TXT", "help");
  std::string visual_editor = make_editor("visual-editor", dir / "visual.log");
  std::string plain_editor = make_editor("plain-editor", dir / "plain.log");
  const std::string file = dir / "PIXBAKE.TXT";
  {
    ScopedEnv visual("VISUAL", visual_editor);
    ScopedEnv editor("EDITOR", plain_editor);
    EXPECT_TRUE(platform::dos::run_command_line("Edit " + file).started);
    EXPECT_EQ(dir.read("visual.log"), file + "\n");
    // Once one editor has started, the next is not tried. read() gives "<missing>" for a file that
    // does not exist.
    EXPECT_EQ(dir.read("plain.log"), "<missing>");
  }
  {
    ScopedEnv visual("VISUAL", dir / "no-such-editor");
    ScopedEnv editor("EDITOR", plain_editor);
    EXPECT_TRUE(platform::dos::run_command_line("Edit " + file).started);
    EXPECT_EQ(dir.read("plain.log"), file + "\n");
  }
}

TEST_F(CommandInterpreterTest, NoEditorToStartIsReported) {
  ScopedEnv visual("VISUAL", dir / "missing-visual");
  ScopedEnv editor("EDITOR", "");
  // PATH points to the test folder, which holds no programs, so the result does not depend on the
  // editors installed on the machine.
  ScopedEnv path("PATH", dir.path());  // neither `editor` nor `vi` here
  platform::dos::CommandResult result = platform::dos::run_command_line("Edit PIXBAKE.TXT");
  EXPECT_FALSE(result.started);
  EXPECT_NE(result.error.find("vi"), std::string::npos) << result.error;
  EXPECT_NE(result.error.find("missing-visual"), std::string::npos) << result.error;
}

TEST_F(CommandInterpreterTest, OtherCommandLinesAreBadCommands) {
  // A blank line is an error too, and the verb must be set off from its argument:
  // "EDITPIXBAKE.TXT" is not taken as Edit.
  for (const char* line : {"", "   ", "Type PIXBAKE.TXT", "EDITPIXBAKE.TXT", "rm -rf x"}) {
    platform::dos::CommandResult result = platform::dos::run_command_line(line);
    EXPECT_FALSE(result.started) << line;
    EXPECT_EQ(result.error, "Bad command or file name") << line;
  }
  // The verb is accepted here and the path fails, as a drive letter has no host path. Some error
  // text must still reach the caller.
  platform::dos::CommandResult drive = platform::dos::run_command_line("Edit C:\\PIXBAKE.TXT");
  EXPECT_FALSE(drive.started);
  EXPECT_FALSE(drive.error.empty());
}

}  // namespace
