/*
 * Creates the instructor monitor window on the first command by a logged-in instructor and keeps
 * it; later runs only bring it forward. Shutdown stops its thread and hides it.
 */
#include "online/MonitorCommand.h"

#include "app/AppConfig.h"
#include "online/OnlineCommands.h"

namespace kestrel {

MonitorCommand::MonitorCommand(OnlineCommands& online, const AppConfig& config, Prompter* prompter,
                               QWidget* owner)
    : online_(online), config_(config), owner_(owner) {
  seams_.prompter = prompter;
}

MonitorCommand::~MonitorCommand() = default;

void MonitorCommand::Run() {
  const AccountState& account = online_.Account();
  // Not logged in or not an instructor: the command does nothing, with no message.
  if (!account.loggedIn || !account.IsInstructor()) return;
  if (!window_) {
    // The lambdas ask OnlineCommands for the chosen day when the window calls them, so they see
    // later choices.
    MonitorEnvironment env{config_.bases,
                           account,
                           online_.CommandFetcher(),
                           config_.folders.diary,
                           [this] { return online_.LastChosenDay(); },
                           [this] { online_.ForgetChosenDay(); }};
    window_ = std::make_unique<CDlgMaster>(std::move(env), seams_, owner_);
    window_->Start();
  }
  window_->show();
  window_->raise();
  window_->activateWindow();
}

void MonitorCommand::Shutdown() {
  if (!window_) return;
  // The thread is stopped before the window is hidden.
  window_->Stop();
  window_->hide();
}

}  // namespace kestrel
