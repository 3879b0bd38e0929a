/*
 * Runs the instructor's class monitor. One thread loops Pass and a 500 ms interruptible sleep
 * until Stop. Each Pass either refreshes the class list, at most once per refresh interval, or
 * sends the one request a button left in the atomic slot. It then advances the title indicator.
 * Window updates go through MonitorWindow; QueuedMonitorWindow hands each one to the owner of a
 * HandOffQueue and blocks until it has run. Buttons only confirm, store the date and set the slot.
 * PressUnlock is a separate synchronous request that does not involve the monitor thread.
 */
#include "classroom/InstructorMonitor.h"

#include "classroom/HandOffQueue.h"
#include "classroom/InterruptibleSleeper.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "online/Fetcher.h"
#include "online/ReplyText.h"
#include "online/ServiceUrl.h"

namespace kestrel {

namespace {

constexpr const char* kMasterRead = "net_MasterRead.asp";
constexpr const char* kMasterSelDate = "net_MasterSelDate.asp";
constexpr const char* kMasterOpen = "net_MasterOpen.asp";
constexpr const char* kMasterClose = "net_MasterClose.asp";
constexpr const char* kUnlockUser = "net_UnlockUser.asp";

}  // namespace

InstructorMonitor::InstructorMonitor(MonitorConfig config, Fetcher& fetcher, MonotonicClock& clock,
                                     InterruptibleSleeper& sleeper, MonitorWindow& window)
    : config_(std::move(config)),
      fetcher_(fetcher),
      clock_(clock),
      sleeper_(sleeper),
      window_(window) {}

InstructorMonitor::~InstructorMonitor() {
  Stop();
}

void InstructorMonitor::Start() {
  std::lock_guard lock(threadMutex_);
  // A stopped monitor never restarts: stopping_ stays true. A second Start while the thread exists
  // also does nothing.
  if (thread_.joinable() || stopping_.load()) return;
  thread_ = std::thread(&InstructorMonitor::Run, this);
}

void InstructorMonitor::Stop() {
  // Set first so that, once the sleep, the fetch or a window hand-off returns early, the loop
  // condition ends the thread instead of starting another pass.
  stopping_ = true;
  sleeper_.Interrupt();
  fetcher_.Abort();
  // Releases a pass blocked in a window call; otherwise the join below could wait on a hand-off
  // whose owner is the thread running Stop.
  window_.Abandon();
  std::thread finishing;
  {
    std::lock_guard lock(threadMutex_);
    // Moved out under the lock and joined outside it, so Running is not blocked for the whole
    // join. A second Stop finds nothing to join.
    finishing = std::move(thread_);
  }
  if (finishing.joinable()) finishing.join();
}

bool InstructorMonitor::Running() const {
  std::lock_guard lock(threadMutex_);
  return thread_.joinable() && !stopping_.load();
}

void InstructorMonitor::Run() {
  while (!stopping_.load()) {
    Pass();
    sleeper_.SleepMs(kMonitorStepMs);
  }
}

void InstructorMonitor::Pass() {
  // Taken, not read and reset later: a press during the send is kept.
  switch (request_.exchange(kRequestNone)) {
    case kRequestNone: Refresh(); break;
    case kRequestAssign:
      // An assign with no stored date is dropped without any request.
      if (!AssignedDate().empty()) SendRequest(kMasterSelDate, true, kMonitorDateFailed);
      break;
    case kRequestOpen: SendRequest(kMasterOpen, false, kMonitorStateFailed); break;
    case kRequestClose: SendRequest(kMasterClose, false, kMonitorStateFailed); break;
    default: break;
  }
  window_.AdvanceTitle();
}

void InstructorMonitor::Refresh() {
  const uint32_t now = clock_.NowMs();
  // Unsigned subtraction keeps the interval right across a wrap of the counter: last 4294967000
  // and now 200 give 496, still inside 3500 ms. The first pass always fetches because refreshed_
  // starts false.
  if (refreshed_ && now - lastRefresh_ <= kMonitorRefreshMs) return;
  ServiceUrl url = AccountUrl(config_.bases.primary, kMasterRead, config_.account);
  url.Param("sort", sortByResult_.load() ? "1" : "0");
  FetchOptions options;
  options.maxBytes = kMaxFileBytes;
  std::string buffer;
  if (!fetcher_.Fetch(url, buffer, options)) {
    // After Stop the aborted fetch also fails; the message is skipped then, as the window is being
    // abandoned.
    if (!stopping_.load()) window_.ShowMessage(kMonitorOffline, kCaptionError);
    return;
  }
  const std::string reply = FullReplyText(buffer);
  // A reply containing "ERROR" leaves the list untouched but still counts as a refresh, so the
  // retry waits a full interval. clearList_ is consumed only by an actual refill.
  if (reply.find("ERROR") == std::string::npos)
    window_.Refill(ParseClassReply(reply), clearList_.exchange(false));
  refreshed_ = true;
  lastRefresh_ = now;
}

void InstructorMonitor::SendRequest(const char* path, bool withDate, const char* refused) {
  ServiceUrl url = AccountUrl(config_.bases.primary, path, config_.account);
  if (withDate) url.Param("theDate", AssignedDate());
  std::string buffer;
  if (!fetcher_.Fetch(url, buffer)) {
    if (!stopping_.load()) window_.ShowMessage(kMonitorOffline, kCaptionError);
    return;
  }
  // Any non-empty reply text counts as a refusal; an empty one means the service took the request.
  if (!ReplyText(buffer).empty()) window_.ShowMessage(refused, kCaptionError);
}

void InstructorMonitor::PressAssign(Prompter& prompter,
                                    const std::function<std::optional<ChosenDay>()>& pickDay) {
  if (prompter.Ask(kConfirmAssign, kCaptionNotice, PromptButtons::YesNo) != PromptAnswer::Yes)
    return;
  // Closing the calendar without a day drops the press, and the slot stays as it was.
  const std::optional<ChosenDay> day = pickDay();
  if (!day) return;
  {
    std::lock_guard lock(dateMutex_);
    // The date is stored before the slot is set, so a thread that takes kRequestAssign reads this
    // date.
    assignedDate_ = day->chosenDate;
  }
  request_ = kRequestAssign;
}

void InstructorMonitor::PressOpen(Prompter& prompter) {
  if (prompter.Ask(kConfirmOpen, kCaptionNotice, PromptButtons::YesNo) == PromptAnswer::Yes)
    request_ = kRequestOpen;
}

void InstructorMonitor::PressClose(Prompter& prompter) {
  if (prompter.Ask(kConfirmClose, kCaptionNotice, PromptButtons::YesNo) == PromptAnswer::Yes)
    request_ = kRequestClose;
}

void InstructorMonitor::SetSortByResult(bool sort) {
  sortByResult_ = sort;
  // Only the next successful refill gets clearFirst true; the exchange in Refresh resets it.
  clearList_ = true;
}

std::string InstructorMonitor::AssignedDate() const {
  std::lock_guard lock(dateMutex_);
  return assignedDate_;
}

void QueuedMonitorWindow::Refill(const std::vector<ClassRecord>& records, bool) {
  // The table follows the reply whatever the flag; the flag only matters to a
  // view that keeps rows of its own.
  queue_.Call([&] {
    // records is captured by reference; this holds because Call returns only after the owner ran
    // the closure or the queue was abandoned.
    table_.Refill(records);
    if (refilled_) refilled_();
  });
}

void QueuedMonitorWindow::AdvanceTitle() {
  queue_.Call([&] {
    // titleStep_ changes only inside hand-offs, so only the owner thread advances it, one step per
    // pass.
    const std::string title = MonitorTitle(titleStep_++);
    if (setTitle_) setTitle_(title);
  });
}

void QueuedMonitorWindow::ShowMessage(const std::string& text, const std::string& caption) {
  queue_.Call([&] { prompter_.Message(text, caption); });
}

void QueuedMonitorWindow::Abandon() {
  queue_.Abandon();
}

void PressUnlock(Fetcher& fetcher, const ServiceBases& bases, const AccountState& instructor,
                 const std::string* selectedAccount, Prompter& prompter) {
  // With no selection, a hint is shown and no request is sent.
  if (selectedAccount == nullptr) {
    prompter.Message("請使用滑鼠選擇一個使用者", kCaptionNotice);
    return;
  }
  const std::string& name = *selectedAccount;
  if (prompter.Ask("確定解除使用者" + name + " 鎖定狀態？", kCaptionNotice, PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return;
  // The unlock request goes to the secondary base and carries the instructor's credentials,
  // instead of being built with AccountUrl.
  ServiceUrl url(bases.secondary, kUnlockUser);
  url.Param("ID", name).Param("by", instructor.userId).Param("pwd", instructor.password);
  std::string buffer;
  if (!fetcher.Fetch(url, buffer)) {
    prompter.Message("網路連線中斷...重稍後重試", kCaptionNotice);
    return;
  }
  const std::string reply = FullReplyText(buffer);
  // Only the exact replies "ERROR" and "OK" are told apart; any other reply, empty included, is
  // reported as a failed unlock.
  if (reply == "ERROR")
    prompter.Message("網路連線中斷...請稍後重試", kCaptionNotice);
  else if (reply == "OK")
    prompter.Message("已解除鎖定，請使用者 " + name + " 重新登入", kCaptionNotice);
  else
    prompter.Message("無法解除鎖定，請稍後再試", kCaptionNotice);
}

}  // namespace kestrel
