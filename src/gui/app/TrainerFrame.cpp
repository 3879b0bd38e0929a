/*
 * Fills CMainFrame's online hooks. The constructor builds OnlineCommands first, then
 * StudentCommands and MonitorCommand on top of it, and forwards the online object's title and
 * status-pane signals to the window. Each hook hands its work to one of these objects, then
 * SyncAccount copies the login state and rights into the window and refreshes the enable rules.
 * When the base close flow accepts the close, the student polling thread and the monitor are shut
 * down.
 */
#include "app/TrainerFrame.h"

#include <QCloseEvent>

#include "app/CommandRules.h"
#include "app/TrainerContext.h"
#include "common/Prompter.h"
#include "online/PatternCommands.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel {

namespace {

constexpr int kCmdDownloadDay = 32824;
constexpr int kCmdHomePage = 32885;
constexpr int kCmdManual = 32895;
constexpr int kCmdUpdateHistory = 32903;
constexpr int kCmdFeedback = 32901;
constexpr int kCmdAbout = 57664;
constexpr int kCmdTrainingDays = 32997;

}  // namespace

CTrainerFrame::CTrainerFrame(AppConfig config, FrameServices services, OnlineSeams seams,
                             QWidget* parent)
    : CMainFrame(std::move(config), services, parent) {
  // Service messages go through the window's prompter, which stops the
  // heartbeat while a box is open.
  Prompter* injected = seams.prompter != nullptr ? seams.prompter : services.prompter;
  // injected is captured before seams.prompter is replaced: the monitor gets the caller's own
  // prompter (possibly null), while the online and student commands fall back to the window's
  // heartbeat-pausing one.
  if (seams.prompter == nullptr) seams.prompter = &FramePrompter();
  Prompter& prompter = *seams.prompter;
  const StudentSeams studentSeams{seams.studentFetcher, seams.studentPollMs};
  // Built first because student_ takes its CommandFetcher and monitor_ takes the object itself.
  online_ = std::make_unique<OnlineCommands>(Context(), seams, this);
  student_ =
      std::make_unique<StudentCommands>(*this, prompter, online_->CommandFetcher(), studentSeams);
  monitor_ = std::make_unique<MonitorCommand>(*online_, Context().config, injected, this);
  // The query reads the window's flag at each call, so later SetStudentMode changes are seen.
  online_->SetStudentModeQuery([this] { return StudentMode(); });
  connect(online_.get(), &OnlineCommands::WindowTitleChanged, this,
          [this](const QString& title) { setWindowTitle(title); });
  connect(online_.get(), &OnlineCommands::StatusPaneText, this,
          [this](int pane, const QString& text) {
            // Pane 0's text is kept as the general message, so it survives later status updates;
            // for any other pane the text is not stored and only a repaint follows.
            if (pane == 0) SetGeneralMessage(text);
            UpdateStatusPanes();
          });
}

CTrainerFrame::~CTrainerFrame() = default;

void CTrainerFrame::SyncAccount() {
  // The account state is set before the refresh so the enable rules read the new login and rights.
  SetAccountState(online_->LoggedIn(), online_->Account().rights);
  RefreshCommandStates();
}

void CTrainerFrame::OnStartupLogin() {
  online_->StartupLogin(this);
  SyncAccount();
}

bool CTrainerFrame::ConfirmLogoutOnClose() {
  // The polling thread waits on an open classroom message or download dialog.
  if (student_->HandOffRunning()) return false;
  // Its requests wait while the close asks and logs out (leaving student mode
  // on the service); once the window may close, the thread is stopped.
  student_->HoldHandOffs(true);
  const bool mayClose = online_->CloseRequest(this, false);
  // Synced before the branch, so the window shows whatever account state the close request left,
  // even when the close is refused.
  SyncAccount();
  if (mayClose) {
    student_->Shutdown();
  } else {
    // A refused close releases the held hand-offs so the classroom goes on; Shutdown is only
    // reached once the window may close.
    student_->HoldHandOffs(false);
  }
  return mayClose;
}

void CTrainerFrame::FillAccountInputs(WriteBackInputs& inputs) {
  // Both values feed the settings write-back at close.
  inputs.userId = online_->UserId();
  inputs.rememberAccount = online_->RememberAccount();
}

void CTrainerFrame::closeEvent(QCloseEvent* event) {
  CMainFrame::closeEvent(event);
  // The monitor's thread ends before the windows it hands its work to.
  if (event->isAccepted()) monitor_->Shutdown();
}

void CTrainerFrame::OnOnlineCommand(int id) {
  switch (id) {
    case kCmdLogin: online_->Login(this); break;
    // Loads that these commands start pass through the window's load sink, so a downloaded day
    // gets the same effects as one loaded from the menu.
    case kCmdDownloadDay: online_->DownloadDay(this, LoadSink()); break;
    case kCmdHomePage: online_->OpenHomePage(); break;
    case kCmdManual: online_->OpenManual(); break;
    case kCmdUpdateHistory: online_->OpenUpdateHistory(); break;
    case kCmdFeedback: online_->Feedback(this); break;
    case kCmdAbout: online_->About(this); break;
    case kCmdDateRange: online_->Patterns().DateRange(this); break;
    case kCmdTrainingDays: online_->Patterns().TrainingDays(this, LoadSink()); break;
    case kCmdHistoryQuery: online_->QueryHistory(this, LoadSink()); break;
    case kCmdStudentMode: student_->Toggle(online_->Account()); break;
    case kCmdInstructorMonitor: monitor_->Run(); break;
    default:
      // Ids not listed are tried as pattern commands; when PatternTypeOfCommand finds no type,
      // nothing runs.
      if (const auto type = PatternTypeOfCommand(id))
        online_->Patterns().PatternDay(this, *type, LoadSink());
      break;
  }
  // Runs after every id, the unmatched ones included.
  SyncAccount();
}

}  // namespace kestrel
