// The version check after the start-up login and the update dialog against
// the practice service, which offers version 300.
#include <QProgressBar>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>

#include "LoggedInCommands.h"
#include "online/CDlgDownUpdate.h"
#include "online/SoftwareUpdate.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// Every file of the program folder but setup.ini (the login writes it), sorted.
std::vector<std::string> ProgramFiles(const fs::path& folder) {
  // Gathers the relative path of every entry below `folder`, directories included, and returns
  // them in a fixed order so two listings of the same folder compare equal with ==.
  std::vector<std::string> names;
  for (const auto& entry : fs::recursive_directory_iterator(folder)) {
    // Relative to `folder` and with forward slashes, so a nested file reads as "sub/name" wherever
    // the work folder lives.
    const std::string name = entry.path().lexically_relative(folder).generic_string();
    // Files ending in .png are skipped as well as setup.ini, so neither counts when the listings
    // before and after are compared.
    if (name != "setup.ini" && entry.path().extension() != ".png") names.push_back(name);
  }
  // Directory iteration order is unspecified; sorting makes the comparison independent of it.
  std::sort(names.begin(), names.end());
  return names;
}

class UpdateWindowTest : public LoggedInCommands {
 protected:
  void SetUp() override {
    // The base fixture's set-up runs first; the two files below are then the program that the
    // update may replace.
    LoggedInCommands::SetUp();
    ASSERT_EQ(WriteFileAtomically(work_ / "Kestrel.exe", "old program"), "");
    ASSERT_EQ(WriteFileAtomically(work_ / "Readme.txt", "old notes"), "");
    // The update test checks that a replaced Kestrel.exe keeps exactly this mode.
    fs::permissions(work_ / "Kestrel.exe", kProgramMode);
  }

  // Owner read, write and execute; group and others read and execute, which is octal 0755.
  static constexpr fs::perms kProgramMode = fs::perms::owner_all | fs::perms::group_read |
                                            fs::perms::group_exec | fs::perms::others_read |
                                            fs::perms::others_exec;
};

// A single No to the update question: the login still succeeds, exactly one prompt is shown, and
// every program file keeps its name and contents.
TEST_F(UpdateWindowTest, AnAnnouncedUpdateThatIsDeclinedChangesNothing) {
  const std::vector<std::string> before = ProgramFiles(work_);
  // The answers are given in the order the prompts come; only the update question is expected.
  prompter_.answers = {PromptAnswer::No};
  const std::string id = AddAccount("update");
  ModalDriver driver;
  driver.Then<CDlgLogin>([&](CDlgLogin& d) { TypeAndLogIn(d, id); });
  commands_->StartupLogin(nullptr);

  ASSERT_TRUE(commands_->LoggedIn());
  ASSERT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(prompter_.shown[0].text, kUpdateQuestion);
  EXPECT_EQ(prompter_.shown[0].caption, kCaptionNotice);
  EXPECT_TRUE(prompter_.shown[0].question);
  EXPECT_EQ(ProgramFiles(work_), before);
  EXPECT_EQ(ReadWholeFile(work_ / "Kestrel.exe").value_or(""), "old program");
  EXPECT_EQ(ReadWholeFile(work_ / "Readme.txt").value_or(""), "old notes");
}

// The driver answers the login dialog, then runs the download inside the update dialog and closes
// it; the files then carry the new contents with no extra file left beside them.
TEST_F(UpdateWindowTest, AnAcceptedUpdateReplacesTheProgramFilesAndLeavesNothingBehind) {
  const std::vector<std::string> before = ProgramFiles(work_);
  prompter_.answers = {PromptAnswer::Yes};
  const std::string id = AddAccount("update");
  std::string status;
  ModalDriver driver;
  driver.Then<CDlgLogin>([&](CDlgLogin& d) { TypeAndLogIn(d, id); })
      .Then<CDlgDownUpdate>([&](CDlgDownUpdate& d) {
        EXPECT_TRUE(d.RunUpdate());
        status = d.StatusText().toStdString();
        // A finished download leaves the progress bar at its maximum.
        EXPECT_EQ(d.ProgressBar()->value(), d.ProgressBar()->maximum());
        Snapshot(d, "update");
        // Closing the dialog ends its modal loop, so StartupLogin can return.
        d.findChild<QPushButton*>("close")->click();
      });
  commands_->StartupLogin(nullptr);

  EXPECT_EQ(status, kUpdateDone);
  ASSERT_EQ(prompter_.shown.size(), 1u);  // the question, no error box
  EXPECT_EQ(ReadWholeFile(work_ / "Kestrel.exe").value_or(""), "new program");
  EXPECT_EQ(ReadWholeFile(work_ / "Readme.txt").value_or(""), "what is new");
  EXPECT_EQ(fs::status(work_ / "Kestrel.exe").permissions(), kProgramMode);
  // No backup and no archive: the same files as before.
  EXPECT_EQ(ProgramFiles(work_), before);
}

}  // namespace
}  // namespace kestrel::test
