/*
 * Imports real futures trades as trainer days. Import reads the named files or a folder, selects
 * each trade file's day session, sorts the days and builds each one with BuildDay. BuildDay finds
 * the day's history and reference from the day bars known from the catalogue, the daily history
 * and earlier imported days, and fills the index series when a matching index file exists.
 * StoreDays writes every day into a staging folder, moves the archives into the data folder, and
 * removes the books of generated days they replace, together with those days' training notes. It
 * then merges the catalogue. Notes for the user go to `report`.
 */
#include "DayImport.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cinttypes>
#include <cstdio>
#include <cstdlib>
#include <set>

#include "DayOutput.h"
#include "DaySession.h"
#include "common/Decimal.h"
#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::daygen {

namespace fs = std::filesystem;

namespace {

// Day bars further back than this gap belong to another stretch of days (a
// folder may also hold generated days of other years).
constexpr int kLongestHoliday = 20;
// An overnight jump of more than this share of the later day's open ends the history, as does a
// gap longer than kLongestHoliday days.
constexpr int64_t kLargestGapPercent = 15;
constexpr size_t kHistoryBars = 149;  // DAYK.DAT holds 150 lines with the day itself
// The trainer's download takes a smaller day archive for a missing day.
constexpr uintmax_t kSmallestDownload = 50000;

// Empty fields are kept: "a,,b" gives three fields, and an empty line gives one empty field.
std::vector<std::string> SplitComma(const std::string& line) {
  std::vector<std::string> fields;
  size_t start = 0;
  while (true) {
    const size_t comma = line.find(',', start);
    fields.push_back(line.substr(start, comma == std::string::npos ? comma : comma - start));
    if (comma == std::string::npos) return fields;
    start = comma + 1;
  }
}

std::vector<std::string> FileLines(const fs::path& file) {
  std::vector<std::string> lines;
  const std::optional<std::string> text = ReadWholeFile(file);
  if (!text) return lines;
  size_t start = 0;
  while (start < text->size()) {
    size_t end = text->find('\n', start);
    if (end == std::string::npos) end = text->size();
    std::string line = text->substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    // A missing file gives no lines. The CR of CR LF endings is dropped, and blank lines and '#'
    // lines are skipped.
    if (!line.empty() && line[0] != '#') lines.push_back(std::move(line));
    start = end + 1;
  }
  return lines;
}

// The day bars of the days the data folder already offers.
std::map<int, DailyBar> CatalogueBars(const fs::path& out) {
  std::map<int, DailyBar> bars;
  for (const std::string& line : FileLines(out / kCatalogueFile)) {
    const std::vector<std::string> f = SplitComma(line);
    if (f.size() < 6) continue;
    const auto date = ParseDateCell(f[0]);
    if (!date) continue;
    // Catalogue fields are date, open, high, low, close and volume. Lines with too few fields, a
    // bad date or implausible prices are passed over.
    DailyBar b{date->Key(),        ParseDecimal(f[1]), ParseDecimal(f[2]),
               ParseDecimal(f[3]), ParseDecimal(f[4]), ParseDecimal64(f[5])};
    // A later line of the same date replaces an earlier one.
    if (b.open > 0 && b.high >= b.low && b.low > 0) bars[b.date] = b;
  }
  return bars;
}

// The training days of the data folder: date, and the notes file of its line.
std::map<int, std::string> TrainingNotes(const fs::path& out) {
  std::map<int, std::string> notes;
  for (const std::string& line : FileLines(out / kTrainingFile)) {
    const std::vector<std::string> f = SplitComma(line);
    // SplitComma always returns at least one field, so f[0] exists even before the size check.
    const auto date = ParseDateCell(f[0]);
    if (!date || f.size() < 2) continue;
    std::string file = f[1];
    file.erase(0, file.find_first_not_of(' '));
    // Trims spaces on both sides of the name.
    file.erase(file.find_last_not_of(' ') + 1);
    notes[date->Key()] = file;
  }
  return notes;
}

// A notes file the service could serve: a plain name inside DB/.
bool IsPlainName(const std::string& name) {
  // Only letters, digits, '_', '-' and '.' are allowed, with no leading '.', so the name cannot
  // leave DB/ through a separator or "..".
  return !name.empty() && name[0] != '.' &&
         name.find_first_not_of(
             "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789_-.") ==
             std::string::npos;
}

// Drops the training days of `dates` from the list and their notes files.
std::string DropTrainingDays(const fs::path& out, const std::set<int>& dates,
                             const std::map<int, std::string>& notes) {
  if (dates.empty()) return "";
  // Every other line stays as it is, comments included.
  const std::string old = ReadWholeFile(out / kTrainingFile).value_or("");
  std::string text;
  // Lines are copied with their own line ends. A line whose first field is a dropped date is left
  // out; every other line, comments included, stays.
  for (size_t start = 0; start < old.size();) {
    size_t end = old.find('\n', start);
    end = end == std::string::npos ? old.size() : end + 1;
    const std::string line = old.substr(start, end - start);
    const auto date = ParseDateCell(line.substr(0, line.find(',')));
    if (!date || !dates.count(date->Key())) text += line;
    start = end;
  }
  // The list is rewritten before any notes file is removed, so a failed write leaves every notes
  // file in place.
  if (std::string error = WriteFileAtomically(out / kTrainingFile, text); !error.empty())
    return error;
  std::error_code ec;
  for (int date : dates)
    if (IsPlainName(notes.at(date))) fs::remove(out / "DB" / notes.at(date), ec);
  return "";
}

Date DateOfKey(int key) {
  // Splits a YYYYMMDD key into year, month and day by integer division.
  return Date{key / 10000, key / 100 % 100, key % 100};
}

// The bars before `day`, oldest first, back to the first long gap or the
// first jump no market makes overnight (the daily limit is 10 %): a folder may
// also hold generated days of other price levels.
std::vector<DailyBar> HistoryBefore(const std::map<int, DailyBar>& bars, const Date& day,
                                    int32_t open) {
  std::vector<DailyBar> history;
  Date later = day;
  int64_t laterOpen = open;
  // lower_bound finds the first bar on or after `day`, so the walk starts with the bar just before
  // it and never includes the day itself.
  for (auto it = bars.lower_bound(day.Key()); it != bars.begin();) {
    --it;
    const Date date = DateOfKey(it->first);
    const DailyBar& bar = it->second;
    // The walk stops when more than 20 calendar days lie between this bar and the later day, when
    // 149 bars are already collected, or when the close is more than 15 % from the later open. A
    // close of 19600 against a later open of 17000 differs by 2600, and 260000 > 255000 stops the
    // walk.
    if (DaysBetween(date, later) > kLongestHoliday || history.size() == kHistoryBars ||
        std::llabs(bar.close - laterOpen) * 100 > laterOpen * kLargestGapPercent)
      break;
    history.push_back(bar);
    later = date;
    // The next older bar is compared with this bar's open.
    laterOpen = bar.open;
  }
  std::reverse(history.begin(), history.end());
  return history;
}

DailyBar BarOf(const Date& date, const std::vector<Tick>& ticks) {
  // Needs at least one tick. Open is the first price, close the last, and volume the sum of lots.
  DailyBar b{date.Key(),          ticks.front().price, ticks.front().price,
             ticks.front().price, ticks.back().price,  0};
  for (const Tick& t : ticks) {
    b.high = std::max(b.high, t.price);
    b.low = std::min(b.low, t.price);
    b.volume += t.volume;
  }
  return b;
}

std::string Clock(int32_t hhmmsscc) {
  char buf[16];
  // The hundredths are dropped: 9000050 prints 09:00:00.
  const int32_t s = hhmmsscc / 100;
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", s / 10000, s / 100 % 100, s % 100);
  return buf;
}

// A temporary folder inside the data folder (so that moving out of it is a
// rename), removed with whatever is left in it.
class Staging {
 public:
  // The process id in the folder name keeps two imports running at once from sharing a folder.
  explicit Staging(const fs::path& out) : path_(out / (".import-" + std::to_string(::getpid()))) {}
  ~Staging() {
    std::error_code ec;
    fs::remove_all(path_, ec);
  }
  std::string Create() {
    std::error_code ec;
    // Clears leftovers of an earlier run with the same id before creating the subfolders.
    fs::remove_all(path_, ec);
    for (const char* sub : {"DATA", "TREND"}) {
      fs::create_directories(path_ / sub, ec);
      if (ec) return "cannot create " + (path_ / sub).string() + ": " + ec.message();
    }
    return "";
  }
  const fs::path& path() const { return path_; }

 private:
  fs::path path_;
};

// One sources' file of a kind for the day, if any; dated ones must match it.
template <class T>
std::string FileOfDay(const std::vector<T>& files, const Date& day, bool folder, const char* what,
                      const T** found) {
  *found = nullptr;
  // The pointer returned through `found` points into `files`, which must outlive its use.
  for (const T& f : files) {
    // In folder mode every file must have a date, and files of other dates are skipped. With named
    // files, an undated file is taken for the day, and a dated one must match it.
    if (!f.date && folder)
      return SourceMessage(
          f.file, 0,
          std::string("no date in its title or name: cannot tell which day's ") + what + " it is");
    if (f.date && !(*f.date == day)) {
      if (folder) continue;
      return SourceMessage(f.file, 0,
                           std::string("the ") + what + " of " + f.date->Text('-') +
                               ", but the trades are of " + day.Text('-') +
                               ": a file of another date");
    }
    // A second file of the same kind for one day is an error naming both files.
    if (*found != nullptr)
      return SourceMessage(
          f.file, 0,
          std::string("a second ") + what + " of " + day.Text('-') + " besides " + (*found)->file);
    *found = &f;
  }
  return "";
}

struct BuiltDay {
  GeneratedDay day;
  std::string catalogueLine;
};

// The day's reference: --reference, else the settlement of the trading day just
// before, else that day's close, else the opening price; and where it came from.
std::pair<int32_t, std::string> Reference(const ImportRequest& request, const DailyHistory& daily,
                                          const DaySession& session,
                                          const std::vector<DailyBar>& history) {
  if (request.reference) return {*request.reference, "given"};
  const auto s = PreviousSettlement(daily, session.date, session.month);
  // A settlement older than the last history bar gives way to that bar's close; a settlement dated
  // the same day as that bar is kept.
  if (s && (history.empty() || !(s->date < DateOfKey(history.back().date))))
    return {s->price, "settlement of " + s->date.Text('-')};
  if (!history.empty())
    return {history.back().close, "close of " + DateOfKey(history.back().date).Text('-') +
                                      ", no settlement in a daily history file"};
  return {session.ticks.front().price,
          "the opening price: no daily history file and no day before"};
}

// One day from its session and the other sources; what it holds and lacks goes
// to the report. `bars` (the day bars known so far) gains the day's own.
std::string BuildDay(const ImportRequest& request, const ImportSources& sources,
                     DaySession& session, const FuturesTrades& trades,
                     std::map<int, DailyBar>& bars, std::vector<std::string>* report,
                     BuiltDay* built) {
  const Date d = session.date;
  const std::string label = d.Text('-') + ": ";
  const bool folder = request.folder.has_value();
  const CashIndex* index = nullptr;
  const OrderStatistics* statistics = nullptr;
  if (std::string error = FileOfDay(sources.indexes, d, folder, "index file", &index);
      !error.empty())
    return error;
  if (std::string error = FileOfDay(sources.statistics, d, folder, "order statistics", &statistics);
      !error.empty())
    return error;

  GeneratedDay& day = built->day;
  day.date = d;
  // Days from this date key on get HHMMSS index times; earlier days get per-minute HHMM records.
  day.fineIndexData = d.Key() >= 20110117;
  // The history is taken before the day's own bar goes into `bars`.
  day.history = HistoryBefore(bars, d, session.ticks.front().price);
  const auto [reference, referenceFrom] = Reference(request, sources.daily, session, day.history);
  day.futuresReference = reference;
  // The reference is fixed before QuoteFromTrades gets it. The ticks are moved only afterwards,
  // which leaves `session.ticks` empty.
  QuoteFromTrades(session.ticks, day.futuresReference);
  day.ticks = std::move(session.ticks);
  day.bar = BarOf(d, day.ticks);
  // The day's bar replaces any bar of the same date from the catalogue or daily history, so later
  // days in date order find it in their history.
  bars[d.Key()] = day.bar;

  char line[256];
  std::snprintf(line, sizeof line,
                "%s%s %s, %zu trades, %" PRId64 " lots, %s-%s, reference %d (%s)", label.c_str(),
                kImportedProduct, session.month.c_str(), day.ticks.size(), day.bar.volume,
                Clock(day.ticks.front().time).c_str(), Clock(day.ticks.back().time).c_str(),
                day.futuresReference, referenceFrom.c_str());
  report->push_back(line);
  if (session.outsideRows > 0 || trades.spreadRows > 0)
    report->push_back(label + "left out " + std::to_string(session.outsideRows) +
                      " rows outside the day session and " + std::to_string(trades.spreadRows) +
                      " calendar-spread rows");
  if (index != nullptr) {
    FillIndexSeries(*index, statistics, &day);
    std::string sectors;
    if (!day.electronic.empty()) sectors += ", electronic";
    if (!day.financial.empty()) sectors += ", financial";
    report->push_back(label + "index " + std::to_string(day.index.size()) + " times" + sectors +
                      (statistics != nullptr ? ", order statistics" : ""));
    // A missing sector or missing statistics leaves panes or order figures empty, and the report
    // says so.
    if (day.electronic.empty() || day.financial.empty())
      report->push_back(label + "the index file lacks a sector: its pane has no data");
    if (statistics == nullptr)
      report->push_back(label +
                        "no order statistics file: the market summary's order figures "
                        "stay 0");
  } else {
    report->push_back(label + "no index file: the index, sector and spread panes have no data");
    // Statistics are read only through FillIndexSeries, so without an index file they are reported
    // unused.
    if (statistics != nullptr)
      report->push_back(label + statistics->file + " not used: statistics need the index file");
  }
  // Classification and the catalogue line come last, once ticks, bar and index series are all set.
  day.pattern = ClassifyDay(day);
  built->catalogueLine = CatalogueLine(day);
  return "";
}

// Writes the days into a temporary folder inside the data folder, then moves
// them into place with their catalogue lines; a replaced generated day's book
// and training notes go.
std::string StoreDays(const std::vector<BuiltDay>& days, const fs::path& out,
                      std::vector<std::string>* report) {
  std::error_code ec;
  fs::create_directories(out, ec);
  if (ec) return "cannot create " + out.string() + ": " + ec.message();
  // The staging folder lies inside `out`, so the moves below are renames within one file system.
  // Its destructor removes whatever remains, also on an early return.
  Staging staging(out);
  if (std::string error = staging.Create(); !error.empty()) return error;
  std::map<std::string, std::string> catalogue;
  for (const BuiltDay& b : days) {
    // All days are written before anything moves, so an error here leaves the data folder's days
    // as they were.
    if (std::string error = WriteDayFiles(b.day, staging.path(), false, ""); !error.empty())
      return error;
    const Date& d = b.day.date;
    const uintmax_t size = fs::file_size(
        staging.path() / "DATA" / ArchiveWriter::DayArchiveName(d.year, d.month, d.day), ec);
    // A failed size query is skipped; a small archive only adds a warning to the report.
    if (!ec && size < kSmallestDownload)
      report->push_back(d.Text('-') + ": the day archive has only " + std::to_string(size) +
                        " bytes; the trainer's download takes one under 50000 bytes for a "
                        "missing day (open it as a file instead)");
    catalogue[d.Text('/')] = b.catalogueLine;
  }
  for (const char* sub : {"DATA", "TICKDATA", "DB", "TREND"}) {
    fs::create_directories(out / sub, ec);
    if (ec) return "cannot create " + (out / sub).string() + ": " + ec.message();
  }

  // Training notes are read, and books checked, before the move loop removes the books, because a
  // book's presence is what marks a replaced generated day.
  const std::map<int, std::string> training = TrainingNotes(out);
  std::set<int> dropped;
  for (const BuiltDay& b : days) {
    const Date& d = b.day.date;
    const auto notes = training.find(d.Key());
    if (notes == training.end()) continue;
    // A generated day has its book; the notes written for its trades go with it.
    if (fs::exists(out / "TICKDATA" / ArchiveWriter::BookArchiveName(d.year, d.month, d.day), ec)) {
      dropped.insert(d.Key());
      report->push_back(d.Text('-') + ": the training notes " + notes->second +
                        " of the generated day it replaces are removed with it");
    } else {
      report->push_back(d.Text('-') + ": keeps its training notes " + notes->second);
    }
  }
  for (const BuiltDay& b : days) {
    const Date& d = b.day.date;
    const std::string names[] = {"DATA/" + ArchiveWriter::DayArchiveName(d.year, d.month, d.day),
                                 "DATA/" + ArchiveWriter::KLineArchiveName(d.year, d.month, d.day),
                                 "TREND/" + d.Text('_') + ".txt"};
    for (const std::string& name : names) {
      // Each archive and trend file is renamed over any file of the same name. An error stops
      // here, after the earlier renames have already taken place.
      fs::rename(staging.path() / name, out / name, ec);
      if (ec) return "cannot move " + name + " into " + out.string() + ": " + ec.message();
    }
    // A generated day's book would replace the imported trades when loaded.
    fs::remove(out / "TICKDATA" / ArchiveWriter::BookArchiveName(d.year, d.month, d.day), ec);
  }
  // The catalogue is merged only after every file is moved, and the training list is trimmed last.
  if (std::string error = MergeByDate(out / kCatalogueFile, catalogue); !error.empty())
    return error;
  return DropTrainingDays(out, dropped, training);
}

}  // namespace

std::string ParseImportRequest(const std::map<std::string, std::string>& o, ImportRequest* r) {
  *r = ImportRequest{};
  if (!o.count("out")) return "missing --out";
  r->out = o.at("out");
  // Equal counts mean both options or neither, and both cases are rejected alike.
  if (o.count("futures") == o.count("futures-dir"))
    return "name the trades with either --futures FILE or --futures-dir DIR";
  if (o.count("futures")) {
    r->files.futures.push_back(o.at("futures"));
    if (o.count("index")) r->files.index.push_back(o.at("index"));
    if (o.count("stats")) r->files.statistics.push_back(o.at("stats"));
  } else {
    if (o.count("index") || o.count("stats"))
      return "--index and --stats belong to one day's --futures; with --futures-dir put the index "
             "and statistics files in the folder";
    if (o.count("reference")) return "--reference is one day's price: use it with --futures";
    r->folder = o.at("futures-dir");
  }
  if (o.count("daily")) r->files.daily.push_back(o.at("daily"));
  if (o.count("reference")) {
    const std::string& p = o.at("reference");
    // A reference has at most six digits and must be positive.
    if (p.empty() || p.size() > 6 || p.find_first_not_of("0123456789") != std::string::npos ||
        ParseDecimal(p) <= 0)
      return "bad --reference (a price in whole points): " + p;
    r->reference = ParseDecimal(p);
  }
  if (o.count("month")) {
    const std::string& m = o.at("month");
    const bool monthly = m.size() == 6;
    // A month is YYYYMM, or YYYYMM followed by W and one digit for a weekly contract, such as
    // 202403W2.
    const bool weekly =
        m.size() == 8 && m[6] == 'W' && std::isdigit(static_cast<unsigned char>(m[7]));
    if ((!monthly && !weekly) ||
        m.substr(0, 6).find_first_not_of("0123456789") != std::string::npos)
      return "bad --month (YYYYMM, or YYYYMMWn for a weekly contract): " + m;
    r->month = m;
  }
  return "";
}

std::string Import(const ImportRequest& request, std::vector<std::string>* report) {
  ImportSources sources;
  // Folder sources are read first, then the named files are added to the same sources.
  std::string error = request.folder ? ReadFolderSources(*request.folder, &sources) : "";
  if (error.empty()) error = ReadNamedSources(request.files, &sources);
  if (!error.empty()) return error;

  // Every file's day session, oldest day first.
  std::vector<std::pair<DaySession, const FuturesTrades*>> sessions;
  for (const ImportSources::Trades& t : sources.futures) {
    DaySession session;
    if (error = SelectDaySession(t.trades, request.month, t.nameDate, &session); !error.empty())
      return error;
    // A second trade file of the same day is an error naming the earlier file.
    for (const auto& [other, file] : sessions)
      if (other.date == session.date)
        return SourceMessage(t.trades.file, 0,
                             "trades of " + session.date.Text('-') + " again, after " + file->file);
    sessions.emplace_back(std::move(session), &t.trades);
  }
  // Sorted oldest first, so each day's history includes the bars of imported days before it.
  std::sort(sessions.begin(), sessions.end(),
            [](const auto& a, const auto& b) { return a.first.date < b.first.date; });

  std::map<int, DailyBar> bars = CatalogueBars(request.out);
  // Daily history bars replace catalogue bars of the same date.
  for (const auto& [key, bar] : DailyBars(sources.daily)) bars[key] = bar;
  std::vector<BuiltDay> days(sessions.size());
  for (size_t i = 0; i < sessions.size(); ++i) {
    error =
        BuildDay(request, sources, sessions[i].first, *sessions[i].second, bars, report, &days[i]);
    if (!error.empty()) return error;
  }
  if (request.folder) {
    auto imported = [&days](const Date& date) {
      return std::any_of(days.begin(), days.end(),
                         [&](const BuiltDay& b) { return b.day.date == date; });
    };
    // Index and statistics files of a day with no trade file are only reported, not used.
    for (const CashIndex& i : sources.indexes)
      if (!imported(*i.date))
        report->push_back(i.file + " not used: no trade file of " + i.date->Text('-'));
    for (const OrderStatistics& s : sources.statistics)
      if (!imported(*s.date))
        report->push_back(s.file + " not used: no trade file of " + s.date->Text('-'));
  }

  // Storing starts only after every day is built, so a bad day stops the import before any file
  // moves.
  if (error = StoreDays(days, request.out, report); !error.empty()) return error;
  report->push_back("imported " + std::to_string(days.size()) +
                    (days.size() == 1 ? " day" : " days") + " into " + request.out.string());
  return "";
}

}  // namespace kestrel::daygen
