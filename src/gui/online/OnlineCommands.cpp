/*
 * Runs the online menu commands over one shared account state, chosen day, history catalogue,
 * fetcher and sleeper, each injected through seams or owned here. Each command opens its dialog
 * modally and reports back through WindowTitleChanged and StatusPaneText. Getting a day goes from
 * calendar to download dialog to loader; the history query reaches the same download and load
 * through its loadDay callback, and both keep the chosen day for the next calendar.
 */
#include "online/OnlineCommands.h"

#include <QDate>
#include <QDesktopServices>
#include <QString>

#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "online/CDlgAbout.h"
#include "online/CDlgDownUpdate.h"
#include "online/CDlgDownZip.h"
#include "online/CDlgLogin.h"
#include "online/CDlgLogout.h"
#include "online/CDlgMonth.h"
#include "online/CDlgQueryHis.h"
#include "online/CWebGrab.h"
#include "online/DayDownload.h"
#include "online/PatternCommands.h"
#include "online/ServiceLogin.h"
#include "online/ServiceLogout.h"
#include "online/SoftwareUpdate.h"
#include "tradingday/DayArchiveLoader.h"
#include "widgets/MessageBoxPrompter.h"

namespace kestrel {

OnlineCommands::OnlineCommands(TrainerContext& context, OnlineSeams seams, QObject* parent)
    : QObject(parent),
      context_(context),
      ownFetcher_(seams.fetcher != nullptr ? nullptr : std::make_unique<CWebGrab>()),
      ownSleeper_(seams.sleeper != nullptr ? nullptr : std::make_unique<ThreadSleeper>()),
      boxes_(std::make_unique<MessageBoxPrompter>()),
      fetcher_(seams.fetcher != nullptr ? *seams.fetcher : *ownFetcher_),
      sleeper_(seams.sleeper != nullptr ? *seams.sleeper : *ownSleeper_),
      prompter_(seams.prompter),
      openUrl_(seams.openUrl ? std::move(seams.openUrl)
                             : [](const QUrl& url) { return QDesktopServices::openUrl(url); }),
      patterns_(std::make_unique<PatternCommands>(*this)) {}

OnlineCommands::~OnlineCommands() = default;

Prompter& OnlineCommands::PromptOwnedBy(QWidget* parent) {
  // An injected prompter wins; otherwise the shared message box prompter is reowned by each
  // caller's parent.
  if (prompter_ != nullptr) return *prompter_;
  boxes_->SetOwner(parent);
  return *boxes_;
}

void OnlineCommands::StartupLogin(QWidget* parent) {
  // The version check runs only after a successful login.
  if (Login(parent)) CheckVersion(parent);
}

bool OnlineCommands::Login(QWidget* parent) {
  // Already logged in: true at once, with no dialog.
  if (account_.loggedIn) return true;
  const LoginEnvironment env{fetcher_, sleeper_, context_.config.bases,
                             context_.config.folders.SetupIni()};
  CDlgLogin dialog(env, account_, parent);
  dialog.exec();
  const LoginResult& result = dialog.Result();
  // A cancelled or failed login emits no title or status change.
  if (!result.loggedIn) return false;
  emit WindowTitleChanged(QString::fromStdString(result.windowTitle));
  emit StatusPaneText(0, QString::fromStdString(result.statusPane0));
  return true;
}

void OnlineCommands::CheckVersion(QWidget* parent) {
  if (versionChecked_ || !account_.loggedIn) return;
  // Set before the check, so a failed or refused check is not repeated this run.
  versionChecked_ = true;
  const AppConfig& config = context_.config;
  const std::optional<VersionReply> reply =
      CheckForUpdate(fetcher_, config.bases, config.installedVersion, PromptOwnedBy(parent));
  // No reply means no update dialog.
  if (!reply) return;
  CDlgDownUpdate dialog(fetcher_, sleeper_, PromptOwnedBy(parent), config.bases,
                        reply->updateArchiveName, config.folders.work, parent);
  dialog.exec();
}

bool OnlineCommands::MayLoadDay() const {
  // Loading a day needs a login, no student mode and no running session.
  return account_.loggedIn && !StudentMode() && !context_.clock.sessionRunning;
}

bool OnlineCommands::DownloadDay(QWidget* parent, DayLoadSink& sink) {
  if (!MayLoadDay()) return false;

  CDlgMonth calendar(chosenDay_, QDate::currentDate(), parent);
  // A cancelled calendar also clears status pane 3, as a finished load does.
  if (calendar.exec() != QDialog::Accepted || !calendar.Chosen()) {
    emit StatusPaneText(3, QString());
    return false;
  }
  return DownloadAndLoad(parent, *calendar.Chosen(), sink);
}

bool OnlineCommands::DownloadAndLoad(QWidget* parent, const ChosenDay& day, DayLoadSink& sink) {
  // Pane 3 is cleared whether or not the day loaded.
  const bool loaded = LoadDownload(parent, ShowDownloadDialog(parent, day), sink);
  emit StatusPaneText(3, QString());
  return loaded;
}

DownloadResult OnlineCommands::ShowDownloadDialog(QWidget* parent, const ChosenDay& day) {
  // Kept even when the download fails: the calendar opens on it next time.
  chosenDay_ = day;
  const AppConfig& config = context_.config;
  const DownloadEnvironment env{fetcher_,
                                sleeper_,
                                config.bases,
                                account_,
                                config.folders.cache,
                                config.folders.data,
                                context_.settings.SAFE_DOWNLOAD == 1,
                                context_.settings.REAL_5B == 1};
  CDlgDownZip download(env, day, parent);
  download.exec();
  return download.Result();
}

bool OnlineCommands::LoadDownload(QWidget* parent, const DownloadResult& download,
                                  DayLoadSink& sink) {
  // Without a downloaded archive nothing reaches the loader.
  if (!download.archiveDownloaded) return false;
  const AppConfig& config = context_.config;
  const DayLoadContext load{config.folders.cache,
                            config.folders.data,
                            context_.settings,
                            PromptOwnedBy(parent),
                            sleeper_,
                            sink};
  // The downloaded day is loaded into the context's current day, with messages through the
  // parent's prompter.
  return LoadDownloadedDay(*context_.day, download, load);
}

void OnlineCommands::QueryHistory(QWidget* parent, DayLoadSink& sink) {
  // Same gate as the calendar, except a running session is left to the dialog through
  // sessionRunning.
  if (!account_.loggedIn || StudentMode()) return;
  const AppConfig& config = context_.config;
  // The program never changes its current folder: the picture goes to the cache.
  HistoryQueryEnvironment env{fetcher_,
                              config.bases,
                              historyCatalogue_,
                              config.folders.cache / kPictureFile,
                              PromptOwnedBy(parent),
                              [this] { return context_.clock.sessionRunning; },
                              [this, &sink](QWidget* owner, const ChosenDay& day) {
                                // The callback holds sink by reference; it is only called while
                                // the dialog runs inside this function.
                                chosenDay_ = day;
                                DownloadAndLoad(owner, day, sink);
                              }};
  CDlgQueryHis dialog(std::move(env), parent);
  dialog.exec();
}

QUrl OnlineCommands::BrowserUrl(const std::string& address) {
  QString text = QString::fromStdString(address);
  // Left as it is, the backslash would end up inside the host and port.
  text.replace('\\', '/');
  return QUrl(text, QUrl::TolerantMode);
}

void OnlineCommands::OpenInBrowser(const std::string& address) {
  // Goes through openUrl_, so tests can see the URL without a browser.
  openUrl_(BrowserUrl(address));
}

void OnlineCommands::OpenHomePage() {
  OpenInBrowser(HomePageUrl(context_.config.bases));
}
void OnlineCommands::OpenManual() {
  OpenInBrowser(ManualUrl(context_.config.bases));
}
void OnlineCommands::OpenUpdateHistory() {
  OpenInBrowser(UpdateHistoryUrl(context_.config.bases));
}

void OnlineCommands::Feedback(QWidget* parent) {
  // Shown with the parent's prompter, not a dialog of its own.
  PromptOwnedBy(parent).Message(kFeedbackText, kFeedbackCaption);
}

void OnlineCommands::About(QWidget* parent) {
  CDlgAbout dialog(account_, parent);
  dialog.exec();
}

bool OnlineCommands::CloseRequest(QWidget* parent, bool endOfSession) {
  const CloseEnvironment env{fetcher_, PromptOwnedBy(parent), context_.config.bases,
                             context_.config.folders.SetupIni()};
  const CloseOutcome outcome =
      RunCloseRequest(env, account_, StudentMode(), endOfSession, context_.account);
  if (outcome.showLogoutDialog) {
    // The service has let the account go; the day's result is in the balance.
    account_.loggedIn = false;
    CDlgLogout dialog(sleeper_, parent);
    dialog.exec();
  }
  // The logout dialog does not change the answer; close is RunCloseRequest's decision.
  return outcome.close;
}

}  // namespace kestrel
