#pragma once

#include <memory>

#include "app/MainFrame.h"
#include "classroom/StudentCommands.h"
#include "online/MonitorCommand.h"
#include "online/OnlineCommands.h"

namespace kestrel {

// The main window connected to the web service: the start-up login and
// version check, the logout at close, and the service's commands. UI thread
// only.
class CTrainerFrame final : public CMainFrame {
  Q_OBJECT

 public:
  explicit CTrainerFrame(AppConfig config, FrameServices services = {}, OnlineSeams seams = {},
                         QWidget* parent = nullptr);
  ~CTrainerFrame() override;

  OnlineCommands& Online() { return *online_; }
  StudentCommands& Student() { return *student_; }
  MonitorCommand& Monitor() { return *monitor_; }

 protected:
  void OnStartupLogin() override;
  bool ConfirmLogoutOnClose() override;
  void OnOnlineCommand(int id) override;
  void FillAccountInputs(WriteBackInputs& inputs) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  // The window's enable rules follow the account after every service call.
  void SyncAccount();

  std::unique_ptr<OnlineCommands> online_;
  // After online_: its polling thread is joined before the commands' fetcher
  // and the window's context go.
  std::unique_ptr<StudentCommands> student_;
  std::unique_ptr<MonitorCommand> monitor_;
};

}  // namespace kestrel
