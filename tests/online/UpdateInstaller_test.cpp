// Where the members of an update archive go: folders inside the program
// folder, names matched ignoring case, permissions kept, and nothing outside
// the folder or in place of a folder.
#include <gtest/gtest.h>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "common/Prompter.h"
#include "online/ScriptedFetcher.h"
#include "online/SoftwareUpdate.h"
#include "online/UpdateInstaller.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;
using fs::perms;

// The three service bases handed to RunUpdate; Update scripts the archive only under the second
// one, so a download asked of any other base gets no scripted answer.
const ServiceBases kBases{"http://p", "http://s", "http://m"};

// Progress sink that keeps only the latest status text, which the tests compare with kUpdateDone
// or kUpdateFailed to see how a run ended; range and position updates are dropped.
class NoProgress final : public UpdateView {
 public:
  void SetStatus(const std::string& text) override { last = text; }
  void SetRange(uint64_t) override {}
  void SetPosition(uint64_t) override {}
  std::string last;
};

// Every entry under `dir`, relative, sorted ("a", "a/b.txt", ...).
std::vector<std::string> Tree(const fs::path& dir) {
  // The default iterator options do not descend into symlinked folders, so a link from the program
  // folder to outside shows up as one entry and what lies outside is not listed under it.
  std::vector<std::string> entries;
  for (const auto& entry : fs::recursive_directory_iterator(dir))
    entries.push_back(entry.path().lexically_relative(dir).generic_string());
  // Iteration order is unspecified, so sorting, together with generic_string's forward slashes,
  // lets the result be compared with a literal list on any platform.
  std::sort(entries.begin(), entries.end());
  return entries;
}

class UpdateInstallTest : public ::testing::Test {
 protected:
  // Runs before each test and again for each refusal case; program and outside are siblings under
  // one root so links planted in the program folder can point out of it, and Kestrel.exe holding
  // "old program" is the baseline a refused update must leave untouched.
  void SetUp() override {
    const fs::path root = FreshDir();
    program_ = root / "program";
    outside_ = root / "outside";
    fs::create_directories(program_);
    fs::create_directories(outside_);
    WriteFile(program_ / "Kestrel.exe", "old program");
  }

  // Reset drops scripts from any earlier call, so within a loop the fetcher serves only this
  // archive; K249.zip is both the scripted file and the name given to RunUpdate, and the whole
  // outcome, error included, goes back to the test.
  UpdateOutcome Update(const std::vector<ArchiveMember>& members) {
    fetcher_.Reset();
    fetcher_.On("http://s/DB/K249.zip", ArchiveWriter::Zip(members));
    return RunUpdate(fetcher_, sleeper_, kBases, "K249.zip", program_, view_);
  }

  // program_ is where updates install; outside_ holds link targets and must look the same after
  // every update.
  fs::path program_, outside_;
  ScriptedFetcher fetcher_;
  RecordingSleeper sleeper_;
  NoProgress view_;
};

// Mixes separators, an explicit folder entry and members whose parent folders do not exist yet;
// the expected tree shows lang and docs/guide created as folders, the "docs/" entry giving a
// folder rather than an empty file, and the existing plugins/chart.dll overwritten in place.
TEST_F(UpdateInstallTest, MembersInFoldersOfTheProgramFolderInstall) {
  fs::create_directories(program_ / "plugins");
  WriteFile(program_ / "plugins" / "chart.dll", "old chart");
  const UpdateOutcome outcome = Update({
      {"Kestrel.exe", "new program"},
      {"plugins/chart.dll", "new chart"},
      {"lang\\zh.txt", "new language"},  // written on Windows
      {"docs/", ""},                     // a folder entry
      {"docs/guide/intro.txt", "new guide"},
  });
  // outcome.error is tested before its text is read, so a failed install prints its message
  // instead of dereferencing nothing.
  ASSERT_TRUE(outcome.installed) << (outcome.error ? outcome.error->text : "");
  EXPECT_EQ(Tree(program_),
            (std::vector<std::string>{"Kestrel.exe", "docs", "docs/guide", "docs/guide/intro.txt",
                                      "lang", "lang/zh.txt", "plugins", "plugins/chart.dll"}));
  EXPECT_EQ(ReadFile(program_ / "plugins" / "chart.dll"), "new chart");
  EXPECT_EQ(ReadFile(program_ / "lang" / "zh.txt"), "new language");
  EXPECT_EQ(ReadFile(program_ / "docs" / "guide" / "intro.txt"), "new guide");
  EXPECT_EQ(view_.last, kUpdateDone);
}

TEST_F(UpdateInstallTest, AReplacedFileKeepsItsPermissions) {
  // The read-only 0444 case still expects the install to succeed, so replacing a file cannot
  // depend on the old file being writable.
  const perms cases[] = {
      perms::owner_all | perms::group_read | perms::group_exec | perms::others_read |
          perms::others_exec,                                      // 0755, a program
      perms::owner_read | perms::owner_write | perms::group_read,  // 0640
      perms::owner_read | perms::group_read | perms::others_read,  // 0444, read-only
  };
  for (const perms mode : cases) {
    // Labels failures with the mode as a decimal number, e.g. 0755 is reported as 493 and 0444 as
    // 292.
    SCOPED_TRACE(static_cast<int>(mode));
    WriteFile(program_ / "Kestrel.exe", "old program");
    fs::permissions(program_ / "Kestrel.exe", mode);
    ASSERT_TRUE(Update({{"Kestrel.exe", "new program"}}).installed);
    EXPECT_EQ(ReadFile(program_ / "Kestrel.exe"), "new program");
    // Permissions are compared exactly, so the new file must carry the old file's mode rather than
    // a default one.
    EXPECT_EQ(fs::status(program_ / "Kestrel.exe").permissions(), mode);
    // Kestrel.bak is Kestrel.exe's backup name, as the stale-backup case below shows; none may
    // remain once the install succeeds.
    EXPECT_FALSE(fs::exists(program_ / "Kestrel.bak"));
    // Makes the file writable again so the next case's WriteFile can overwrite it, even after the
    // 0444 case.
    fs::permissions(program_ / "Kestrel.exe", perms::owner_read | perms::owner_write);
  }
}

TEST_F(UpdateInstallTest, ANameDifferingInLetterCaseReplacesTheExistingFile) {
  fs::create_directories(program_ / "Plugins");
  WriteFile(program_ / "Plugins" / "Chart.dll", "old chart");
  // This stale backup differs from Kestrel.bak only in case, and the expected tree has no entry
  // for it, so backups are matched ignoring case as well.
  WriteFile(program_ / "KESTREL.BAK", "stale backup");
  ASSERT_TRUE(
      Update({{"KESTREL.EXE", "new program"}, {"plugins/CHART.DLL", "new chart"}}).installed);
  // The names on disk stay; no twin appears and the stale backup is gone.
  EXPECT_EQ(Tree(program_),
            (std::vector<std::string>{"Kestrel.exe", "Plugins", "Plugins/Chart.dll"}));
  EXPECT_EQ(ReadFile(program_ / "Kestrel.exe"), "new program");
  EXPECT_EQ(ReadFile(program_ / "Plugins" / "Chart.dll"), "new chart");
}

// Each case lays one trap, snapshots both folders, then sends a sound member before the bad one;
// the refusal must name the bad member and leave both trees and Kestrel.exe exactly as they were.
TEST_F(UpdateInstallTest, MembersThatWouldReplaceAFolderOrLeaveTheFolderAreRefused) {
  const struct {
    const char* name;
    // prepare receives the program folder first and the outside folder second.
    std::function<void(const fs::path& program, const fs::path& outside)> prepare;
    const char* member;
  } cases[] = {
      {"a folder of that name",
       [](const fs::path& p, const fs::path&) {
         fs::create_directories(p / "data");
         // The folder holds a file, so replacing the folder with a file named data would also lose
         // that content.
         WriteFile(p / "data" / "2013_05_07_MIN5K.DAT", "history");
       },
       "data"},
      {"a folder differing in case",
       [](const fs::path& p, const fs::path&) {
         fs::create_directories(p / "Diary");
         // Only letter case differs between DIARY and Diary, so folder names must be matched
         // ignoring case, as file names are.
         WriteFile(p / "Diary" / "TradeHistory.DAT", "history");
       },
       "DIARY"},
      {"a file where a folder should be", [](const fs::path&, const fs::path&) {},
       "Kestrel.exe/x.dll"},
      {"a folder linked outside",
       [](const fs::path& p, const fs::path& o) { fs::create_directory_symlink(o, p / "lib"); },
       "lib/evil.so"},
      {"a file linked outside",
       [](const fs::path& p, const fs::path& o) {
         WriteFile(o / "passwd", "outside");
         // The link points at an existing file outside; writing through it would change passwd,
         // which is read back after the update.
         fs::create_symlink(o / "passwd", p / "link.txt");
       },
       "link.txt"},
      {"a dangling link to outside",
       [](const fs::path& p, const fs::path& o) {
         // The link's target does not exist, so writing through it would create a new file
         // outside, which the Tree(outside_) comparison would catch.
         fs::create_symlink(o / "created.txt", p / "notes.txt");
       },
       "notes.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Re-running SetUp recreates both folders and rewrites Kestrel.exe with "old program" before
    // the next trap is laid.
    SetUp();
    c.prepare(program_, outside_);
    // Snapshots are taken after prepare, so the planted links themselves are part of what must
    // stay.
    const std::vector<std::string> before = Tree(program_), outsideBefore = Tree(outside_);
    // A sound member first: nothing is replaced before every member is checked.
    const UpdateOutcome outcome = Update({{"Kestrel.exe", "new program"}, {c.member, "evil"}});
    EXPECT_FALSE(outcome.installed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->caption, kCaptionError);
    // The message must quote the offending member between 「 and 」, e.g. 「lib/evil.so」.
    EXPECT_NE(outcome.error->text.find(std::string("「") + c.member + "」"), std::string::npos)
        << outcome.error->text;
    EXPECT_EQ(view_.last, kUpdateFailed);
    EXPECT_EQ(Tree(program_), before);
    EXPECT_EQ(Tree(outside_), outsideBefore);
    EXPECT_EQ(ReadFile(program_ / "Kestrel.exe"), "old program");
    // Only the file-link case creates passwd; where it exists its content must be unchanged.
    if (fs::exists(outside_ / "passwd")) {
      EXPECT_EQ(ReadFile(outside_ / "passwd"), "outside");
    }
  }
}

// The link target "v2" is relative, so it resolves to program_/v2 and stays inside; writing
// current/a.txt must land in v2/a.txt.
TEST_F(UpdateInstallTest, LinksThatStayInsideTheFolderAreFollowed) {
  fs::create_directories(program_ / "v2");
  fs::create_directory_symlink("v2", program_ / "current");
  ASSERT_TRUE(Update({{"current/a.txt", "new"}}).installed);
  EXPECT_EQ(ReadFile(program_ / "v2" / "a.txt"), "new");
}

TEST_F(UpdateInstallTest, MembersNamedLikeABackupOrTheArchiveStayInstalled) {
  // "x.bak" is its own backup name, and the archive is deleted after the update.
  WriteFile(program_ / "notes.bak", "old notes");
  // K249.zip is also the name of the downloaded archive, yet the member of that name must survive
  // the archive's deletion.
  ASSERT_TRUE(Update({{"notes.bak", "new notes"}, {"K249.zip", "a zip of its own"}}).installed);
  EXPECT_EQ(ReadFile(program_ / "notes.bak"), "new notes");
  EXPECT_EQ(ReadFile(program_ / "K249.zip"), "a zip of its own");
}

TEST(UpdateMemberNameTest, SplitsAtEitherSeparatorAndRefusesWhatCouldLeaveTheFolder) {
  using Parts = std::vector<std::string>;
  EXPECT_EQ(UpdateMemberParts("Kestrel.exe"), Parts{"Kestrel.exe"});
  EXPECT_EQ(UpdateMemberParts("a/b\\c.txt"), (Parts{"a", "b", "c.txt"}));
  // Refused names cover the empty name, rooted paths with either separator, . and .. parts, an
  // empty part from a doubled or trailing separator, a drive prefix and a control character.
  for (const char* refused :
       {"", "/etc/x", "\\x", "a/../b", "..", "./x", "a//b", "a/", "C:x", "x\x01", "a/.."}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(UpdateMemberParts(refused));
  }
  // Only a trailing separator marks a folder entry; the same name without one is a file.
  EXPECT_TRUE(IsUpdateFolderEntry("docs/"));
  EXPECT_FALSE(IsUpdateFolderEntry("docs"));
  // Names stored in the archive in the Windows code page are shown readably.
  EXPECT_EQ(ShownMemberName("\xA4\xA4.txt"), "中.txt");
  // A name that already reads correctly is returned unchanged.
  EXPECT_EQ(ShownMemberName("中.txt"), "中.txt");
}

}  // namespace
}  // namespace kestrel::test
