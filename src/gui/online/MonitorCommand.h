#pragma once

#include <memory>

#include "online/CDlgMaster.h"

class QWidget;

namespace kestrel {

struct AppConfig;
class OnlineCommands;
class Prompter;

// Command 33003 "講師監控視窗": the monitor window, made by the first command
// of an instructor and kept for the rest of the run; its thread ends when the
// program closes. UI thread only.
class MonitorCommand {
 public:
  // `prompter` null: the window's own message boxes.
  MonitorCommand(OnlineCommands& online, const AppConfig& config, Prompter* prompter,
                 QWidget* owner);
  ~MonitorCommand();

  // Test stand-ins; they take effect when the window is made.
  void SetSeams(MonitorSeams seams) { seams_ = std::move(seams); }

  // Makes the window, centred, and starts its thread the first time; shows
  // it. Nothing unless an instructor is logged in.
  void Run();
  // The program closes: the thread is stopped and joined, the window hidden.
  void Shutdown();

  // Nothing before the first command.
  CDlgMaster* Window() const { return window_.get(); }

 private:
  OnlineCommands& online_;
  const AppConfig& config_;
  QWidget* owner_;
  MonitorSeams seams_;
  std::unique_ptr<CDlgMaster> window_;
};

}  // namespace kestrel
