#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ServiceEndpoints.h"
#include "classroom/ClassTable.h"
#include "classroom/HandOffQueue.h"
#include "online/AccountState.h"
#include "online/ChosenDay.h"
#include "trading/DlgMyAccount.h"
#include "trading/LocalDateTime.h"

class QCheckBox;
class QPushButton;
class QTableView;

namespace kestrel {

class Fetcher;
class InstructorMonitor;
class InterruptibleSleeper;
class MessageBoxPrompter;
class MonitorTableModel;
class MonotonicClock;
class Prompter;
class QueuedMonitorWindow;
class Sleeper;

// Stand-ins for the monitor's network, time, prompts and files (tests). Every
// one left empty gets the real thing.
struct MonitorSeams {
  Fetcher* fetcher = nullptr;            // the monitor thread's (default: a CWebGrab of its own)
  MonotonicClock* clock = nullptr;       // the refresh interval's (default: the steady clock)
  Sleeper* waits = nullptr;              // the thread's half-second waits (default: real time)
  Prompter* prompter = nullptr;          // default: message boxes owned by the monitor window
  FileChooser files;                     // default: the file dialogs
  std::function<LocalDateTime()> today;  // the score file's date (default: the local clock)
};

// What the monitor works with from the main window.
struct MonitorEnvironment {
  ServiceBases bases;
  AccountState instructor;
  Fetcher& commandFetcher;  // the user-interface thread's, for the unlock
  std::filesystem::path diaryFolder;
  // The calendar opens on the day last chosen for a download; the pick for
  // the class then clears it, as the calendar's own choice is not a download.
  std::function<std::optional<ChosenDay>()> lastChosenDay;
  std::function<void()> forgetChosenDay;
};

// The instructor monitor ("講師監控視窗"): the class list refreshed by the
// monitor thread, and the buttons that assign a day, open and close the
// class, unlock a student and export the scores. Modeless; closing it only
// hides it. The thread's hand-offs (refill, title indicator, messages) run on
// the user-interface thread from events the thread posts; nothing of the
// thread touches a widget. Stop (or the destructor) ends the thread for good.
// UI thread only.
class CDlgMaster : public QDialog {
  Q_OBJECT

 public:
  CDlgMaster(MonitorEnvironment env, MonitorSeams seams, QWidget* parent = nullptr);
  ~CDlgMaster() override;

  // Starts the monitor thread (once) and centres the window on the screen.
  void Start();
  // The program closes: the wait cut short, the transfer aborted, the
  // window's hand-offs released and the thread joined. Final.
  void Stop();
  bool Running() const;

  // What the thread's refill does on this thread: the table takes the class
  // reply's records and the list follows it.
  void ShowClass(const std::vector<ClassRecord>& records);

  // The buttons, as a click runs them.
  void PressSelectDate();
  void PressOpen();
  void PressClose();
  void PressUnlock();
  void PressExportScores();
  void SetSortByResult(bool sort);

  QTableView& List() const { return *list_; }
  MonitorTableModel& Model() const { return *model_; }
  InstructorMonitor& Monitor() const { return *monitor_; }
  // The thread's hand-offs; a test may run them itself with RunUntil.
  HandOffQueue& HandOffs() { return handOffs_; }
  // How many times the list was refilled from a class reply.
  int Refills() const { return refills_; }

 signals:
  // After each refill of the list.
  void Refilled();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QPushButton* AddButton(const char* text, const char* name);
  std::optional<ChosenDay> PickDay();
  void FollowTable();

  MonitorEnvironment env_;
  MonitorSeams seams_;
  std::unique_ptr<Fetcher> ownFetcher_;
  std::unique_ptr<MonotonicClock> ownClock_;
  std::unique_ptr<MessageBoxPrompter> boxes_;
  Prompter& prompter_;
  std::unique_ptr<InterruptibleSleeper> waits_;
  HandOffQueue handOffs_;
  MonitorTable table_;
  std::unique_ptr<QueuedMonitorWindow> window_;
  std::unique_ptr<InstructorMonitor> monitor_;
  int refills_ = 0;

  MonitorTableModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QCheckBox* sort_ = nullptr;
};

}  // namespace kestrel
