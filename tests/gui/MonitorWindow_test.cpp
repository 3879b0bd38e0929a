// The instructor monitor's window with a scripted service: the score file's
// name and failures, and the window going away while its thread waits on it.
#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

#include "FrameFixture.h"
#include "classroom/InstructorMonitor.h"
#include "classroom/ScoreExport.h"
#include "common/FileUtil.h"
#include "common/TextCodec.h"
#include "online/CDlgMaster.h"
#include "online/MonitorTableModel.h"
#include "online/ScriptedFetcher.h"
#include "trading/UserMessage.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

const ServiceBases kBases{"http://p", "http://s", "http://m"};
const std::string kRead = "http://p/net_MasterRead.asp?id=t&pwd=pw&sort=0";

class MonitorWindowTest : public ::testing::Test {
 protected:
  std::unique_ptr<CDlgMaster> Make() {
    dir_ = FreshGuiDir();
    fs::create_directories(dir_ / "Diary");
    AccountState teacher;
    teacher.userId = "t";
    teacher.password = "pw";
    teacher.loggedIn = true;
    teacher.rights = "4";
    MonitorSeams seams;
    seams.fetcher = &service_;
    seams.clock = &clock_;
    seams.waits = &waits_;
    seams.prompter = &prompter_;
    seams.files.save = [this](QWidget*, const QString& folder, const QString&, const QString&) {
      return chosen_.isEmpty() ? QString() : folder + "/" + chosen_;
    };
    seams.today = [] { return LocalDateTime{2014, 3, 9, 10, 30}; };
    MonitorEnvironment env{kBases, teacher, commands_, dir_ / "Diary", nullptr, nullptr};
    return std::make_unique<CDlgMaster>(std::move(env), seams);
  }

  fs::path dir_;
  ScriptedFetcher service_, commands_;
  ManualClock clock_{1000};
  RecordingSleeper waits_{&clock_};
  ScriptedPrompter prompter_;
  QString chosen_;
};

TEST_F(MonitorWindowTest, TheScoreFileTakesItsExtensionAndAFailureIsSaid) {
  service_.On(kRead, "student1,5,2013/05/07,2,-1200|");
  auto monitor = Make();
  monitor->Start();
  ASSERT_TRUE(monitor->HandOffs().RunUntil([&] { return monitor->Refills() > 0; },
                                           std::chrono::seconds(30)));
  monitor->Stop();
  const std::string expected =
      Utf8ToCp950(ScoreExportText(monitor->Model().Rows(), LocalDateTime{2014, 3, 9, 10, 30}));
  ASSERT_EQ(monitor->Model().rowCount(), 1);

  const struct {
    const char* chosen;  // the name picked in the dialog; empty: cancelled
    const char* written;
    bool failed;
  } cases[] = {
      {"", nullptr, false},
      {"成績", "成績.txt", false},
      {"成績.log", "成績.log", false},
      {"missing/成績", nullptr, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.chosen);
    prompter_.shown.clear();
    chosen_ = QString::fromUtf8(c.chosen);
    monitor->findChild<QPushButton*>("exportScores")->click();
    if (c.written) {
      EXPECT_EQ(ReadWholeFile(dir_ / "Diary" / c.written), expected);
    }
    if (c.failed) {
      ASSERT_EQ(prompter_.shown.size(), 1u);
      EXPECT_EQ(prompter_.shown[0].text, kExportFileFailed);
      EXPECT_EQ(prompter_.shown[0].caption, kCaptionError);
    } else {
      EXPECT_TRUE(prompter_.shown.empty());
    }
  }
  EXPECT_FALSE(fs::exists(dir_ / "Diary" / "成績.log.txt"));
}

TEST_F(MonitorWindowTest, TheWindowGoesAwayWhileItsThreadWaitsForIt) {
  service_.On(kRead, "student1,1,,0,0|");
  auto monitor = Make();
  monitor->Start();
  // The thread has asked for the list and now waits for the window, which
  // runs nothing: its events are never processed.
  while (service_.CountStartingWith(kRead) == 0)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  EXPECT_TRUE(monitor->Running());
  monitor.reset();                // stops and joins the thread first
  QApplication::processEvents();  // what the thread posted died with the window
  EXPECT_TRUE(prompter_.shown.empty());
}

}  // namespace
}  // namespace kestrel::test
