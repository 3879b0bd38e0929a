// The instructor monitor in the running trainer against the practice service:
// the command opens it, its list follows the class, its buttons reach the
// class, the scores are exported, and closing the program ends its thread.
#include <QCalendarWidget>
#include <QGuiApplication>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
#include <QTableView>

#include <condition_variable>
#include <mutex>

#include "ChildProcess.h"
#include "MonitorDriving.h"
#include "classroom/InstructorMonitor.h"
#include "classroom/ScoreExport.h"
#include "common/TextCodec.h"
#include "online/CDlgMonth.h"
#include "online/MonitorTableModel.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// The row of `account` in the monitor's list; -1 when it has none.
int RowOf(const CDlgMaster& monitor, const std::string& account) {
  const auto& rows = monitor.Model().Rows();
  for (size_t i = 0; i < rows.size(); ++i)
    if (rows[i].account == account) return static_cast<int>(i);
  return -1;
}

// The list shows `account` in the state of `stateText`.
bool Shows(const CDlgMaster& monitor, const std::string& account, const std::string& stateText) {
  const int row = RowOf(monitor, account);
  return row >= 0 && monitor.Model().Rows()[static_cast<size_t>(row)].state == stateText;
}

void Click(CDlgMaster& monitor, const char* button) {
  QPushButton* b = monitor.findChild<QPushButton*>(button);
  ASSERT_NE(b, nullptr) << button;
  b->click();
}

void Select(CDlgMaster& monitor, const std::string& account) {
  const int row = RowOf(monitor, account);
  ASSERT_GE(row, 0) << account;
  monitor.List().selectRow(row);
}

std::string SelectedAccount(const CDlgMaster& monitor) {
  const QModelIndexList rows = monitor.List().selectionModel()->selectedRows(1);
  return rows.isEmpty() ? std::string() : rows[0].data().toString().toStdString();
}

// Moves an account into another class at the service, as its administrator would.
void SetClass(const PracticeServer& server, const std::string& id, const std::string& name) {
  std::string output;
  ASSERT_EQ(
      RunProgram(KESTREL_SERVICE_BIN,
                 {"user", "class", "--data", server.dataFolder().string(), id, name}, &output),
      0)
      << output;
}

class InstructorMonitorTest : public InstructorFrameFixture {};

TEST_F(InstructorMonitorTest, TheCommandOpensOneMonitorWhoseListFollowsTheClass) {
  CDlgMaster* monitor = OpenMonitor();
  ASSERT_NE(monitor, nullptr);
  EXPECT_TRUE(monitor->isVisible());
  EXPECT_FALSE(monitor->isModal());
  EXPECT_TRUE(monitor->Running());
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // Centred on the screen (the platform may add a frame of a pixel or two).
  EXPECT_LE((monitor->frameGeometry().center() - screen.center()).manhattanLength(), 6);

  // The whole class is listed, in the service's order, whatever their state.
  ASSERT_TRUE(WaitFor([&] { return monitor->Model().rowCount() == 3; }));
  for (int row = 0; row < 3; ++row) {
    const MonitorRow& r = monitor->Model().Rows()[static_cast<size_t>(row)];
    EXPECT_EQ(r.number, "0" + std::to_string(row + 1));
    EXPECT_EQ(r.account, "student" + std::to_string(row + 1));
  }
  // The title indicator turns with every pass of the thread (the first pass
  // hands its refill over before its turn of the indicator).
  ASSERT_TRUE(WaitFor([&] { return monitor->windowTitle().startsWith("講師監控視窗 "); }))
      << monitor->windowTitle().toStdString();
  const QString title = monitor->windowTitle();
  ASSERT_TRUE(WaitFor([&] { return monitor->windowTitle() != title; }));

  // Students who enter show as waiting for a day; the selection stays put.
  Select(*monitor, "student3");
  EnterStudents({"student1", "student2"});
  ASSERT_TRUE(WaitFor([&] {
    return Shows(*monitor, "student1", "已登入，等待指派日期") &&
           Shows(*monitor, "student2", "已登入，等待指派日期");
  }));
  EXPECT_EQ(SelectedAccount(*monitor), "student3");

  // A student who leaves the class goes from the list; one who joins appears.
  struct BackInClass {
    const PracticeServer& server;
    ~BackInClass() { SetClass(server, "student2", "A"); }
  } restore{*server};
  SetClass(*server, "student2", "B");
  ASSERT_TRUE(WaitFor([&] { return RowOf(*monitor, "student2") < 0; }));
  EXPECT_EQ(monitor->Model().rowCount(), 2);
  EXPECT_EQ(monitor->Model().Rows()[1].number, "02");
  EXPECT_EQ(SelectedAccount(*monitor), "student3");
  SetClass(*server, "student2", "A");
  ASSERT_TRUE(WaitFor([&] { return RowOf(*monitor, "student2") == 1; }));
  EXPECT_EQ(monitor->Model().Rows()[2].number, "03");
  EXPECT_EQ(SelectedAccount(*monitor), "student3");

  // Closing and Enter only hide it or do nothing; the thread goes on.
  QTest::keyClick(monitor, Qt::Key_Return);
  EXPECT_TRUE(monitor->isVisible());
  monitor->close();
  EXPECT_FALSE(monitor->isVisible());
  const int refills = monitor->Refills();
  ASSERT_TRUE(WaitFor([&] { return monitor->Refills() > refills; }));
  // The command shows the same window again.
  EXPECT_EQ(OpenMonitor(), monitor);
  EXPECT_TRUE(monitor->isVisible());
  for (const auto& shown : prompter.shown) ADD_FAILURE() << shown.text;
}

TEST_F(InstructorMonitorTest, AssignOpenAndCloseReachTheClassAndTheScoresAreExported) {
  QString chosenFolder, chosenFilter;
  MonitorSeams seams = Seams();
  seams.files.save = [&](QWidget*, const QString& folder, const QString&, const QString& filter) {
    chosenFolder = folder;
    chosenFilter = filter;
    return folder + "/成績";
  };
  const LocalDateTime today{2014, 3, 9, 10, 30};
  seams.today = [today] { return today; };
  frame->Monitor().SetSeams(seams);
  EnterStudents({"student1", "student2"});
  CDlgMaster* monitor = OpenMonitor();
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(WaitFor([&] { return Shows(*monitor, "student1", "已登入，等待指派日期"); }));
  StudentRequests& s1 = students[0];
  StudentRequests& s2 = students[1];

  // "選取日期": the question, then the calendar; the class is offered the day.
  {
    ModalDriver driver;
    driver.Then<CDlgMonth>([](CDlgMonth& calendar) {
      calendar.Calendar()->setSelectedDate(QDate(2013, 5, 7));
      calendar.PressDownload();
    });
    Click(*monitor, "selectDate");
  }
  ASSERT_FALSE(prompter.shown.empty());
  EXPECT_EQ(prompter.shown.back().text, kConfirmAssign);
  ASSERT_TRUE(WaitFor([&] { return s1.PollForDay() == PracticeServer::kDay; }));
  EXPECT_EQ(s2.PollForDay(), PracticeServer::kDay);
  EXPECT_FALSE(frame->Online().LastChosenDay());
  EXPECT_EQ(s1.AcknowledgeDay(), "");
  EXPECT_EQ(s2.AcknowledgeDay(), "");
  ASSERT_TRUE(WaitFor([&] {
    return Shows(*monitor, "student1", "資料已下載，等待開盤") &&
           Shows(*monitor, "student2", "資料已下載，等待開盤");
  }));
  EXPECT_EQ(monitor->Model().Rows()[static_cast<size_t>(RowOf(*monitor, "student1"))].openDate,
            PracticeServer::kDay);

  // "開盤": the class opens; the students' reports reach the list.
  Click(*monitor, "openClass");
  EXPECT_EQ(prompter.shown.back().text, kConfirmOpen);
  ASSERT_TRUE(WaitFor([&] { return s1.PollForOpen() == "3"; }));
  EXPECT_EQ(s2.PollForOpen(), "3");
  EXPECT_EQ(s1.AcknowledgeOpen(), "");
  EXPECT_EQ(s2.AcknowledgeOpen(), "");
  EXPECT_EQ(s1.Report(2, -400), "3");
  EXPECT_EQ(s2.Report(4, 1200), "3");
  ASSERT_TRUE(WaitFor([&] {
    const int row = RowOf(*monitor, "student2");
    return Shows(*monitor, "student1", "盤勢進行中") && row >= 0 &&
           monitor->Model().Rows()[static_cast<size_t>(row)].result == "1200";
  }));

  // "依損益排序": the list takes the service's order by result.
  Select(*monitor, "student1");
  monitor->findChild<QCheckBox*>("sortByResult")->click();
  ASSERT_TRUE(WaitFor([&] { return RowOf(*monitor, "student2") == 0; }));
  EXPECT_EQ(RowOf(*monitor, "student1"), monitor->Model().rowCount() - 1);
  EXPECT_EQ(monitor->Model().Rows()[0].number, "01");
  EXPECT_EQ(SelectedAccount(*monitor), "student1");

  // "收盤": the running students show as closing.
  Click(*monitor, "closeClass");
  EXPECT_EQ(prompter.shown.back().text, kConfirmClose);
  ASSERT_TRUE(WaitFor([&] {
    return Shows(*monitor, "student1", "等待結束盤勢") &&
           Shows(*monitor, "student2", "等待結束盤勢");
  }));

  // "匯出成績": into the Diary folder, the default extension added, in CP950.
  Click(*monitor, "exportScores");
  const std::vector<MonitorRow> exported = monitor->Model().Rows();
  EXPECT_EQ(fs::path(chosenFolder.toStdString()), work / "Diary");
  EXPECT_EQ(chosenFilter, "TXT Files (*.txt)");
  const std::string text = ReadWholeFile(work / "Diary" / "成績.txt").value_or("");
  EXPECT_EQ(text, Utf8ToCp950(ScoreExportText(exported, today)));
  EXPECT_NE(Cp950ToUtf8(text).find("01          student2        4               1200\r\n"),
            std::string::npos);

  // "解除鎖定" names the selected student in its question and its outcome.
  Select(*monitor, "student1");
  Click(*monitor, "unlock");
  ASSERT_GE(prompter.shown.size(), 2u);
  EXPECT_EQ(prompter.shown[prompter.shown.size() - 2].text, "確定解除使用者student1 鎖定狀態？");
  EXPECT_EQ(prompter.shown.back().text, "已解除鎖定，請使用者 student1 重新登入");
  monitor->List().clearSelection();
  Click(*monitor, "unlock");
  EXPECT_EQ(prompter.shown.back().text, "請使用滑鼠選擇一個使用者");

  for (const auto& shown : prompter.shown)
    EXPECT_NE(shown.caption, std::string(kCaptionError)) << shown.text;
}

// A service that takes the request and never answers: a fetch waits until it
// is aborted.
class SilentFetcher final : public Fetcher {
 public:
  bool Fetch(const std::string&, std::string&, const FetchOptions& = {}) override {
    std::unique_lock lock(mutex_);
    ++fetches_;
    changed_.wait(lock, [this] { return aborted_; });
    return false;
  }
  void Abort() override {
    std::lock_guard lock(mutex_);
    aborted_ = true;
    changed_.notify_all();
  }
  int Fetches() {
    std::lock_guard lock(mutex_);
    return fetches_;
  }

 private:
  std::mutex mutex_;
  std::condition_variable changed_;
  int fetches_ = 0;
  bool aborted_ = false;
};

TEST_F(InstructorMonitorTest, ClosingTheProgramEndsTheMonitorThreadBeforeItsWindow) {
  SilentFetcher silent;
  MonitorSeams seams = Seams();
  seams.fetcher = &silent;
  frame->Monitor().SetSeams(seams);
  CDlgMaster* monitor = OpenMonitor();
  ASSERT_NE(monitor, nullptr);
  ASSERT_TRUE(WaitFor([&] { return silent.Fetches() > 0; }));
  ASSERT_TRUE(monitor->Running());

  // The close confirmation, the logout, then the thread: its transfer is
  // aborted and it is joined before the close returns.
  CloseFrame();
  EXPECT_FALSE(frame->isVisible());
  EXPECT_FALSE(monitor->Running());
  EXPECT_FALSE(monitor->isVisible());
  // Nothing was said about the aborted transfer.
  for (const auto& shown : prompter.shown) EXPECT_TRUE(shown.question) << shown.text;
  frame.reset();
  QTest::qWait(20);  // events the thread posted die with the window
}

}  // namespace
}  // namespace kestrel::test
