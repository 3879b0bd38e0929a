// A whole lesson in one program: the instructor's trainer and two students'
// trainers, each with a working folder of its own, against the practice
// service. The instructor works the monitor's buttons; the students' trainers
// follow through their polling threads, and each student buys one lot with the
// simple panel's market button.
#include <QCalendarWidget>
#include <QCheckBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "MonitorDriving.h"
#include "app/CommandRules.h"
#include "app/TrainerContext.h"
#include "classroom/InstructorMonitor.h"
#include "classroom/ScoreExport.h"
#include "classroom/StudentCommands.h"
#include "classroom/StudentPoller.h"
#include "common/TextCodec.h"
#include "online/CDlgMonth.h"
#include "online/MonitorTableModel.h"
#include "replay/ReplayCommands.h"
#include "trading/DlgTradeSimple.h"
#include "trading/TradePanels.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// One student's trainer: its own working folder, prompts and waits; the
// replay runs on the real clock; polling every 20 ms.
struct StudentTrainer {
  StudentTrainer(const std::string& id, const fs::path& work, const ServiceBases& bases)
      : id(id) {
    AppConfig config = DefaultAppConfig(Folders::FromWork(work));
    EXPECT_TRUE(config.folders.CreateAll());
    EXPECT_EQ(WriteFileAtomically(work / "setup.ini", "[ACCOUNT]\r\n"), "");
    config.bases = bases;
    config.installedVersion = PracticeServer::kLatestVersion;  // no update question
    prompter.fallback = PromptAnswer::Yes;
    OnlineSeams seams;
    seams.sleeper = &onlineWaits;
    seams.prompter = &prompter;
    seams.openUrl = [](const QUrl&) { return true; };
    seams.studentPollMs = 20;
    frame = std::make_unique<CTrainerFrame>(std::move(config),
                                            FrameServices{nullptr, &frameWaits, &prompter, 1920},
                                            seams);
    frame->resize(1280, 800);
    frame->show();
  }

  bool LogIn() {
    ModalDriver driver;
    const std::string account = id;
    driver.Then<CDlgLogin>([account](CDlgLogin& d) {
      d.findChild<QLineEdit*>("account")->setText(QString::fromStdString(account));
      d.findChild<QLineEdit*>("password")->setText("student");
      d.findChild<QCheckBox*>("remember")->setChecked(false);
      d.RunLogin();
    });
    return WaitFor([this] { return frame->LoggedIn(); });
  }

  // The simple panel's market buy of one lot, as the student clicks it.
  void BuyOneLot() {
    ASSERT_TRUE(frame->RunCommand(kCmdSimplePanel));
    CDlgTradeSimple* panel = frame->Trading().Simple();
    ASSERT_NE(panel, nullptr);
    panel->findChild<QLineEdit*>("lots")->setText("1");
    panel->findChild<QPushButton*>("marketBuy")->click();
  }

  const TrainerContext& Ctx() { return frame->Context(); }

  // The program closes: the logout question (yes), leave and logout.
  void Close() {
    if (!frame || !frame->isVisible()) return;
    ModalDriver driver;
    if (frame->LoggedIn()) driver.Then<CDlgLogout>([](CDlgLogout& d) { d.Run(); });
    frame->close();
  }

  std::string id;
  ScriptedPrompter prompter;
  RecordingSleeper frameWaits;
  RecordingSleeper onlineWaits;
  std::unique_ptr<CTrainerFrame> frame;
};

const MonitorRow* RowOf(const CDlgMaster& monitor, const std::string& account) {
  for (const MonitorRow& row : monitor.Model().Rows())
    if (row.account == account) return &row;
  return nullptr;
}

bool EveryoneShows(const CDlgMaster& monitor,
                   const std::vector<std::unique_ptr<StudentTrainer>>& class_,
                   const std::string& stateText) {
  for (const auto& s : class_) {
    const MonitorRow* row = RowOf(monitor, s->id);
    if (row == nullptr || row->state != stateText) return false;
  }
  return true;
}

class ClassroomTest : public InstructorFrameFixture {
 protected:
  void TearDown() override {
    for (auto& s : class_) s->Close();
    class_.clear();
    InstructorFrameFixture::TearDown();
  }

  std::vector<std::unique_ptr<StudentTrainer>> class_;
};

TEST_F(ClassroomTest, ALessonRunsFromAssignmentToExportedScores) {
  QString exportPath;
  MonitorSeams seams = Seams();
  seams.files.save = [&](QWidget*, const QString& folder, const QString&, const QString&) {
    exportPath = folder + "/lesson.txt";
    return exportPath;
  };
  const LocalDateTime today{2013, 5, 7, 15, 0};
  seams.today = [today] { return today; };
  frame->Monitor().SetSeams(seams);
  CDlgMaster* monitor = OpenMonitor();
  ASSERT_NE(monitor, nullptr);

  // Two students log in and enter student mode; the monitor lists them.
  for (const char* id : {"student1", "student2"}) {
    class_.push_back(std::make_unique<StudentTrainer>(id, work / "class" / id, server->Bases()));
    StudentTrainer& s = *class_.back();
    ASSERT_TRUE(s.LogIn()) << id;
    ASSERT_TRUE(s.frame->RunCommand(kCmdStudentMode)) << id;
    ASSERT_TRUE(s.frame->StudentMode()) << id;
  }
  ASSERT_TRUE(WaitFor([&] { return EveryoneShows(*monitor, class_, "已登入，等待指派日期"); }));

  // "選取日期": every student's trainer downloads and loads the day.
  {
    ModalDriver driver;
    driver.Then<CDlgMonth>([](CDlgMonth& calendar) {
      calendar.Calendar()->setSelectedDate(QDate(2013, 5, 7));
      calendar.PressDownload();
    });
    monitor->findChild<QPushButton*>("selectDate")->click();
  }
  ASSERT_TRUE(WaitFor([&] { return EveryoneShows(*monitor, class_, "資料已下載，等待開盤"); }));
  for (auto& s : class_) {
    EXPECT_TRUE(s->Ctx().day->dayLoaded) << s->id;
    EXPECT_EQ(s->Ctx().day->dateText, "2013-05-07") << s->id;
    EXPECT_FALSE(s->Ctx().clock.sessionRunning) << s->id;
  }

  // "開盤": every session runs; each student buys one lot at the market.
  monitor->findChild<QPushButton*>("openClass")->click();
  ASSERT_TRUE(WaitFor([&] {
    for (auto& s : class_)
      if (!s->Ctx().clock.sessionRunning) return false;
    return true;
  }));
  for (auto& s : class_) {
    ASSERT_TRUE(s->frame->RunCommand(kCmdSpeed8)) << s->id;
    ASSERT_NO_FATAL_FAILURE(s->BuyOneLot());
  }
  ASSERT_TRUE(WaitFor([&] {
    for (auto& s : class_)
      if (s->Ctx().trades.dealQty != 1) return false;
    return true;
  }));
  // Their reports reach the list: one lot, the fees and tax as the result.
  ASSERT_TRUE(WaitFor([&] {
    for (auto& s : class_) {
      const MonitorRow* row = RowOf(*monitor, s->id);
      if (row == nullptr || row->state != "盤勢進行中" || row->lots != "1" ||
          row->result != std::to_string(s->Ctx().account.realisedPnl))
        return false;
    }
    return true;
  }));
  for (auto& s : class_) EXPECT_LT(s->Ctx().account.realisedPnl, 0) << s->id;

  // "收盤": every session ends; the list keeps what the students reported.
  std::vector<std::string> results;
  for (auto& s : class_) results.push_back(std::to_string(s->Ctx().account.realisedPnl));
  monitor->findChild<QPushButton*>("closeClass")->click();
  ASSERT_TRUE(
      WaitFor([&] { return EveryoneShows(*monitor, class_, "盤勢已結束，等待指派日期"); }));
  for (size_t i = 0; i < class_.size(); ++i) {
    StudentTrainer& s = *class_[i];
    EXPECT_FALSE(s.Ctx().clock.sessionRunning) << s.id;
    EXPECT_EQ(s.frame->Student().State(), kStudentEnded) << s.id;
    const MonitorRow* row = RowOf(*monitor, s.id);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->openDate, PracticeServer::kDay);
    EXPECT_EQ(row->lots, "1");
    EXPECT_EQ(row->result, results[i]);
  }

  // "匯出成績": the file holds both students' lots and results.
  monitor->findChild<QPushButton*>("exportScores")->click();
  ASSERT_FALSE(exportPath.isEmpty());
  const std::string text =
      Cp950ToUtf8(ReadWholeFile(fs::path(exportPath.toStdString())).value_or(""));
  EXPECT_EQ(text, ScoreExportText(monitor->Model().Rows(), today));
  for (size_t i = 0; i < class_.size(); ++i) {
    char line[80];
    std::snprintf(line, sizeof line, "%-16s%-16s%s\r\n", class_[i]->id.c_str(), "1",
                  results[i].c_str());
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }

  // Nothing went wrong on any side.
  for (auto& s : class_)
    for (const auto& shown : s->prompter.shown) {
      EXPECT_NE(shown.text, kStudentNetworkError) << s->id;
      EXPECT_NE(shown.text, kStudentNoData) << s->id;
    }
  for (const auto& shown : prompter.shown) EXPECT_NE(shown.text, kMonitorOffline);
}

}  // namespace
}  // namespace kestrel::test
