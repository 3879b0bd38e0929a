// The practice service's replies as the client reads them. The input is a
// run of replies separated by the byte 0x1E; each request of a flow takes the
// next one (the last repeats). Every flow starts again from the first reply:
// login, history catalogue and month query, pattern day, update check,
// training list, logout, the day download with its K-line completion, and the
// classroom's replies.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzFolder.h"
#include "app/AppConfig.h"
#include "classroom/ClassTable.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "online/ChosenDay.h"
#include "online/DayDownload.h"
#include "online/HistoryQuery.h"
#include "online/PatternDownload.h"
#include "online/ReplyText.h"
#include "online/ScriptedFetcher.h"
#include "online/ServiceLogin.h"
#include "online/ServiceLogout.h"
#include "online/SoftwareUpdate.h"
#include "online/TrainingDownload.h"
#include "online/UpdateInstaller.h"

namespace {

using namespace kestrel;
namespace fs = std::filesystem;

// The byte that splits the input into replies, the same one SeedTool's Reply joins its parts with.
constexpr char kSeparator = '\x1e';

// Cuts the input at every 0x1E and never returns an empty list: an empty input gives one empty
// reply, and "a\x1eb\x1e" gives three replies, "a", "b" and "", because a trailing separator
// leaves an empty last part.
std::vector<ScriptedFetcher::Reply> Replies(std::string_view input) {
  std::vector<ScriptedFetcher::Reply> replies;
  for (;;) {
    const size_t end = input.find(kSeparator);
    replies.push_back(ScriptedFetcher::Body(std::string(input.substr(0, end))));
    if (end == std::string_view::npos) return replies;
    input.remove_prefix(end + 1);
  }
}

// A fetcher that answers every request from the replies in turn.
struct Service {
  // Each flow builds its own Service, so its fetcher starts again at the first reply instead of
  // going on from where an earlier flow stopped.
  explicit Service(const std::vector<ScriptedFetcher::Reply>& replies) {
    fetcher.OnPrefix("", replies);
  }
  ScriptedFetcher fetcher;
};

// Lets the login run with no window: every status line is dropped.
class SilentLoginView final : public LoginView {
 public:
  void ShowStatus(const std::string&) override {}
};

// setup.ini is removed first, so what OpenLoginDialog reads back into `remembered` comes from this
// input's login and not from a file an earlier input left behind.
void Login(const std::vector<ScriptedFetcher::Reply>& replies, const fs::path& root,
           AccountState& account) {
  const fs::path setupIni = root / "setup.ini";
  std::error_code ec;
  fs::remove(setupIni, ec);
  Service service(replies);
  RecordingSleeper sleeper;
  const ServiceBases bases;
  SilentLoginView view;
  PressLogin({service.fetcher, sleeper, bases, setupIni}, {"demo", "demo", true, 1367800000},
             account, view);
  AccountState remembered;
  OpenLoginDialog(setupIni, remembered);
  (void)AboutText(account);
}

// The catalogue's status callback is given a no-op, and every month query goes through the same
// fetcher the catalogue used.
void History(const std::vector<ScriptedFetcher::Reply>& replies) {
  Service service(replies);
  const ServiceBases bases;
  HistoryCatalogue catalogue;
  catalogue.Fill(service.fetcher, bases, [](const std::string&) {});
  // A few years are enough: every month query reads the same replies.
  const std::vector<std::string>& years = catalogue.years();
  // Never more than three years, however many years the catalogue reply lists.
  for (size_t i = 0; i < years.size() && i < 3; ++i) {
    const MonthQuery month = QueryMonth(service.fetcher, bases, years[i], "05");
    for (const MonthRecord& row : month.rows) {
      (void)PickHistoryDay(&row, false);
      (void)PictureUrl(bases, row[0]);
    }
  }
}

// The pattern day and the training list each get a fresh Service, so both parse their replies from
// the first one.
void PatternAndTraining(const std::vector<ScriptedFetcher::Reply>& replies,
                        const AccountState& account) {
  const ServiceBases bases;
  const AppSettings settings = DefaultAppConfig().settings;
  {
    Service service(replies);
    (void)RequestPatternDay(service.fetcher, bases, account, 1, settings);
  }
  {
    Service service(replies);
    const TrainingList list = FetchTrainingList(service.fetcher, bases);
    for (const TrainingRow& row : list.rows) (void)PickTrainingDay(&row, false);
  }
}

// Only a reply that CheckForUpdate accepts goes on to the name helpers; `yes` is the prompter for
// whatever the check asks.
void UpdateAndLogout(const std::vector<ScriptedFetcher::Reply>& replies,
                     const AccountState& account) {
  const ServiceBases bases;
  {
    Service service(replies);
    ScriptedPrompter yes;
    if (const auto reply = CheckForUpdate(service.fetcher, bases, "100", yes)) {
      (void)BackupName(reply->updateArchiveName);
      (void)IsUpdateArchiveName(reply->updateArchiveName);
      (void)UpdateMemberParts(reply->updateArchiveName);
    }
  }
  // Logout also starts from the first reply, under its own fetcher.
  Service service(replies);
  (void)SendLogout(service.fetcher, bases, account);
}

// The cache and data folders are emptied, so the download never finds archives stored by an
// earlier input.
void Download(const std::vector<ScriptedFetcher::Reply>& replies, const fs::path& root,
              const AccountState& account) {
  std::error_code ec;
  fs::remove_all(root / "cache", ec);
  fs::remove_all(root / "data", ec);
  Service service(replies);
  RecordingSleeper sleeper;
  const ServiceBases bases;
  const DownloadEnvironment env{service.fetcher, sleeper,       bases, account,
                                root / "cache",  root / "data", false, true};
  SilentDownloadView view;
  (void)RunDayDownload(env, *ChooseDay(2013, 5, 6), view);
}

// The classroom reads single replies; each one is tried as every kind.
void Classroom(const std::vector<ScriptedFetcher::Reply>& replies) {
  // One table is refilled by each reply in turn, so each refill replaces what the reply before it
  // left.
  MonitorTable table;
  for (const ScriptedFetcher::Reply& r : replies) {
    // The text readers get a copy with a NUL appended, so the buffer is terminated even when the
    // fuzzed body holds no NUL.
    std::string buffer = r.body;
    buffer.push_back('\0');
    const std::string full = FullReplyText(buffer);
    // A reply whose full text contains "ERROR" skips the class parsing, but it is still read as a
    // date below.
    if (full.find("ERROR") == std::string::npos) {
      const std::vector<ClassRecord> records = ParseClassReply(full);
      table.Refill(records);
      for (const ClassRecord& record : records) (void)StudentStateText(record.stateCode);
    }
    // A student's assigned date.
    const std::string date = ReplyText(buffer);
    // Only a text of exactly ten UTF-8 characters, such as "2013/05/06", is handed to
    // ChooseDayFromText; the count is in characters, not bytes.
    if (Utf8Length(date) == 10) (void)ChooseDayFromText(date);
  }
}

}  // namespace

// Each flow below gets the whole reply list; the order matters only because Login fills `account`,
// which the pattern, logout and download flows send.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::vector<ScriptedFetcher::Reply> replies =
      Replies(std::string_view(reinterpret_cast<const char*>(data), size));
  // Every file the flows write stays under the fuzz folder's "online" subfolder; errors creating
  // it are ignored.
  const fs::path root = fuzz::FuzzFolder() / "online";
  std::error_code ec;
  fs::create_directories(root, ec);

  AccountState account;
  Login(replies, root, account);
  History(replies);
  PatternAndTraining(replies, account);
  UpdateAndLogout(replies, account);
  Download(replies, root, account);
  Classroom(replies);
  return 0;
}
