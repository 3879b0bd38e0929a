/*
 * Switches the student in and out of class mode. Entering sends the "in" command, then starts the
 * poller. Leaving asks first, sends "out" while the poller's requests are held, then ends the
 * poller's session. Commands use their own fetcher, separate from the poller's.
 */
#include "classroom/StudentMode.h"

#include "common/Prompter.h"
#include "online/Fetcher.h"
#include "online/ServiceUrl.h"

namespace kestrel {

StudentMode::StudentMode(StudentConfig config, Fetcher& commandFetcher, Fetcher& pollFetcher,
                         InterruptibleSleeper& sleeper, StudentWindow& window, Prompter& prompter)
    : config_(config),
      commandFetcher_(commandFetcher),
      prompter_(prompter),
      poller_(std::move(config), pollFetcher, sleeper, window) {}

bool StudentMode::SendInOut(const char* mode) {
  ServiceUrl url = AccountUrl(config_.bases.primary, "net_StudentInOut.asp", config_.account);
  url.Param("mode", mode);
  std::string ignored;
  return commandFetcher_.Fetch(url, ignored);
}

std::optional<std::string> StudentMode::Toggle() {
  if (!active()) {
    if (!SendInOut("in")) {
      prompter_.Message(kStudentNoDatabase, kCaptionError);
      return std::nullopt;
    }
    prompter_.Message(kStudentEntered, kCaptionNotice);
    // Active only after the service accepted the entry; a failed send leaves the mode unchanged
    // and returns no pane text.
    active_ = true;
    poller_.Start();
    return std::string(kStudentEnteredPane);
  }
  if (prompter_.Ask(kStudentLeaveQuestion, kCaptionWarning, PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return std::nullopt;
  {
    // No poll may reach the service after the leave: the service takes a
    // poll of a student outside the class as a return to it.
    auto held = poller_.HoldRequests();
    if (!SendInOut("out")) {
      // Released before the blocking message so the poller is not stalled while the dialog is
      // open; the student stays in class mode.
      held.unlock();
      prompter_.Message(kStudentNoDatabase, kCaptionError);
      return std::nullopt;
    }
    poller_.Leave();
  }
  active_ = false;
  prompter_.Message(kStudentLeft, kCaptionNotice);
  return std::string(kStudentLeftPane);
}

}  // namespace kestrel
