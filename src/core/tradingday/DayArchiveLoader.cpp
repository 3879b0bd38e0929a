#include "tradingday/DayArchiveLoader.h"

#include <algorithm>
#include <limits>
#include <memory>
#include <new>
#include <string_view>
#include <utility>
#include <vector>

#include "charts/Indicators.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayMembers.h"
#include "tradingday/KLineUpkeep.h"
#include "tradingday/Scramble.h"
#include "tradingday/ZipReader.h"

namespace kestrel {

namespace fs = std::filesystem;
namespace dm = day_members;

namespace {

constexpr const char* kWrongFormat = "請選擇正確檔案格式";
constexpr const char* kCannotOpen = "無法開啟壓縮檔:";
constexpr const char* kSafeDownloadAdvice =
    "\n\n請在功能表左上角「資料下載」->「資料來源」->勾選「安全下載」再測試一次。";
constexpr const char* kMemberCount = "壓縮檔檔案數量錯誤:";
constexpr const char* kMemberError = "壓縮檔檔案錯誤：";
constexpr const char* kMemberMissing = "壓縮檔缺少檔案：";
constexpr const char* kBookError = "五檔資料錯誤：";

constexpr uint32_t kAfterDescrambleMs = 300;
constexpr uint32_t kAfterBookDescrambleMs = 50;
constexpr uint32_t kAfterBookErrorMs = 1000;
constexpr int32_t kCoarseIndexLimit = 271;  // one index record per minute, 09:00 to 13:30
constexpr int kBestFiveRowHeight = 155;
constexpr int kAnalysisKd = 2;
constexpr int kAnalysisMacd = 3;

// One member's bytes, held once and switched in place between the stored and
// the descrambled form, whichever a reader asks for: a member of several
// megabytes is not copied to be read.
class Member {
 public:
  explicit Member(std::string bytes) : bytes_(std::move(bytes)) {}

  std::string_view Stored() {
    if (plain_) Scramble(bytes_);
    plain_ = false;
    return bytes_;
  }

  std::string_view Plain() {
    if (!plain_) Descramble(bytes_);
    plain_ = true;
    return bytes_;
  }

 private:
  std::string bytes_;
  bool plain_ = false;
};

// Members read into memory, in archive order. Extraction to disk would let a
// later member overwrite an earlier one of the same name, so the last one wins.
class MemberSet {
 public:
  void Add(std::string name, std::string bytes) {
    items_.emplace_back(std::move(name), Member(std::move(bytes)));
  }

  // By exact, case-sensitive name, as the loader recognises FTX, TX, OPEN, TXE, TXF.
  Member* Exact(std::string_view name) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (it->first == name) return &it->second;
    return nullptr;
  }

  // Ignoring case, as a member opened by its file name in the cache folder was.
  Member* AnyCase(std::string_view name) {
    for (auto it = items_.rbegin(); it != items_.rend(); ++it)
      if (EqualsIgnoreCase(it->first, name)) return &it->second;
    return nullptr;
  }

 private:
  std::vector<std::pair<std::string, Member>> items_;
};

bool AllDigits(std::string_view text, size_t length) {
  if (text.size() != length) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

int32_t ClampToInt32(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

int Number(std::string_view digits) {
  int n = 0;
  for (char c : digits) n = n * 10 + (c - '0');
  return n;
}

// The file on disk keeps its stored form; only this copy is descrambled. A file
// larger than the cap cannot be an archive within it and is not read at all.
std::string DescrambledCopy(const fs::path& path, uint64_t cap) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec || size > cap) return {};
  std::string bytes = ReadWholeFile(path).value_or(std::string());
  Descramble(bytes);
  return bytes;
}

bool IsFixedDayMember(const std::string& name) {
  for (const char* exact : {"FTX.DAT", "OPEN.DAT", "TX.DAT", "TXE.DAT", "TXF.DAT"})
    if (name == exact) return true;
  return EqualsIgnoreCase(name, "DAYK.DAT") || EqualsIgnoreCase(name, "StockPrice.Dat");
}

void RemoveIfPresent(const fs::path& path) {
  std::error_code ec;
  fs::remove(path, ec);
}

// One load into a fresh day; the caller's day is replaced only at the end.
class DayLoad {
 public:
  DayLoad(const fs::path& path, const DayLoadContext& context, bool hasRealBook)
      : path_(path), ctx_(context), day_(std::make_unique<TradingDay>()) {
    day_->hasRealBook = hasRealBook;
    archive_ = path.is_absolute() ? path : context.cacheFolder / path;
  }

  bool Run(TradingDay& target);

 private:
  void Error(const std::string& text) { ctx_.prompter.Message(text, kCaptionError); }
  bool Missing(std::string_view name) {
    Error(kMemberMissing + std::string(name));
    return false;
  }

  bool Read();
  bool ReadDayArchive();
  bool ReadDayMembers(ZipReader& zip, const ZipReader::NameFilter& wanted);
  void ReadBookArchive();
  bool ReadSeries();
  void ApplyBook();
  void SetInitialValues();
  bool ReadStocks();
  void Commit(TradingDay& target, bool bookWanted);

  fs::path path_;
  fs::path archive_;
  const DayLoadContext& ctx_;
  std::unique_ptr<TradingDay> day_;
  ArchiveDate date_;
  MemberSet members_;
  MemberSet book_;
  // The stock list, parsed once the first pass has read it.
  bool hasStockList_ = false;
  std::vector<_StockInfo> stocks_;
  std::string stockListError_;
  std::string reading_;  // the member being inflated, for an allocation failure
};

bool DayLoad::Run(TradingDay& target) {
  const bool bookWanted = day_->hasRealBook;
  const auto date = ParseArchiveDate(path_);
  if (!date) {
    Error(kWrongFormat);
    return false;
  }
  date_ = *date;
  bool read = false;
  try {
    read = Read();
  } catch (const std::bad_alloc&) {
    // What was read goes first, so that the message itself can be shown.
    members_ = {};
    book_ = {};
    stocks_ = {};
    day_.reset();
    Error(kMemberError + (reading_.empty() ? path_.filename().string() : Cp950ToUtf8(reading_)));
    return false;
  }
  if (!read) return false;
  Commit(target, bookWanted);
  return true;
}

bool DayLoad::Read() {
  TradingDay& day = *day_;
  day.dateText = date_.dateText;
  day.dateKey = date_.dateKey;
  day.fineIndexData = date_.fineIndexData;
  day.indexLimit = day.fineIndexData ? TradingDay::kIndexCapacity : kCoarseIndexLimit;

  if (!ReadDayArchive()) return false;
  if (day.hasRealBook) ReadBookArchive();
  day.dayLoaded = true;
  if (!ReadSeries()) return false;
  if (day.hasRealBook) ApplyBook();
  SetInitialValues();
  return ReadStocks();
}

bool DayLoad::ReadDayArchive() {
  std::string bytes = DescrambledCopy(archive_, kMaxDayInflatedBytes);
  ctx_.sleeper.SleepMs(kAfterDescrambleMs);

  ZipReader zip;
  if (!zip.Open(std::move(bytes))) {
    Error(kCannotOpen + path_.string() + kSafeDownloadAdvice);
    return false;
  }
  if (zip.MemberCount() < 3) {
    Error(kMemberCount + path_.string());
    return false;
  }
  zip.LimitInflatedBytes(kMaxDayInflatedBytes);
  // Only the members the day is built from are inflated; a name that would
  // leave the cache folder still refuses the archive.
  if (!ReadDayMembers(zip, [](const std::string& name) {
        return !IsSafeMemberName(name) || IsFixedDayMember(name);
      })) {
    return false;
  }
  // The stock members are known once the stock list is.
  std::vector<std::string> stockMembers;
  if (Member* list = members_.AnyCase("StockPrice.Dat")) {
    hasStockList_ = true;
    stocks_ = dm::ParseStockList(list->Plain(), TradingDay::kStockCapacity, stockListError_);
    for (const _StockInfo& stock : stocks_) stockMembers.push_back(stock.code + ".DAT");
  }
  return ReadDayMembers(zip, [&](const std::string& name) {
    if (IsFixedDayMember(name)) return false;  // read already
    for (const std::string& wanted : stockMembers)
      if (EqualsIgnoreCase(name, wanted)) return true;
    return false;
  });
}

bool DayLoad::ReadDayMembers(ZipReader& zip, const ZipReader::NameFilter& wanted) {
  std::string failed;
  bool ok = true;
  zip.ForEachMember(
      [&](const std::string& name, std::optional<std::string> member) {
        if (!member) {
          failed = name;
          ok = false;
          return false;
        }
        members_.Add(name, std::move(*member));
        return true;
      },
      [&](const std::string& name) {
        if (!wanted(name)) return false;
        reading_ = name;
        return true;
      });
  reading_.clear();
  if (!ok) Error(kMemberError + Cp950ToUtf8(failed));
  return ok;
}

void DayLoad::ReadBookArchive() {
  const fs::path bookPath =
      ctx_.cacheFolder / ArchiveWriter::BookArchiveName(date_.year, date_.month, date_.day);
  std::string bytes = DescrambledCopy(bookPath, kMaxBookInflatedBytes);
  ctx_.sleeper.SleepMs(kAfterBookDescrambleMs);

  ZipReader zip;
  if (!zip.Open(std::move(bytes))) {
    // Like a faulty member, but there is no member to name.
    day_->hasRealBook = false;
    return;
  }
  zip.LimitInflatedBytes(kMaxBookInflatedBytes);
  const std::string stem = ArchiveWriter::BookMemberStem(date_.year, date_.month, date_.day);
  // The first faulty member drops the whole book: one message, not one per member.
  zip.ForEachMember(
      [&](const std::string& name, std::optional<std::string> member) {
        if (!member) {
          Error(kBookError + Cp950ToUtf8(name));
          ctx_.sleeper.SleepMs(kAfterBookErrorMs);
          day_->hasRealBook = false;
          book_ = {};
          return false;
        }
        book_.Add(name, std::move(*member));
        return true;
      },
      [&](const std::string& name) {
        if (IsSafeMemberName(name) && !EqualsIgnoreCase(name, stem + ".B5") &&
            !EqualsIgnoreCase(name, stem + ".DAT")) {
          return false;
        }
        reading_ = name;
        return true;
      });
  reading_.clear();
}

bool DayLoad::ReadSeries() {
  TradingDay& day = *day_;
  day.ResetForLoad();

  Member* ticks = members_.Exact("FTX.DAT");
  if (ticks == nullptr) return Missing("FTX.DAT");
  day.tickLines = dm::ReadTickLines(ticks->Stored());

  Member* open = members_.Exact("OPEN.DAT");
  if (open == nullptr) return Missing("OPEN.DAT");
  const dm::OpenValues refs = dm::ParseOpenValues(open->Plain());
  day.indexReference = refs.indexReference;
  day.futuresReference = refs.futuresReference;
  day.electronicReference = refs.electronicReference;
  day.financialReference = refs.financialReference;

  Member* dayBars = members_.AnyCase("DAYK.DAT");
  if (dayBars == nullptr) return Missing("DAYK.DAT");
  BuildDayBars(day, dm::ReadDayBarLines(dayBars->Plain()));
  RecomputeAllIndicators(day.dayBars, IndicatorParamsFor(ctx_.settings, KPeriod::Day));

  const FolderListing history(ctx_.dataFolder);
  for (KPeriod period : {KPeriod::Min1, KPeriod::Min5, KPeriod::Min30}) {
    LoadMinuteHistory(day, period, history);
    RecomputeAllIndicators(day.Series(period), IndicatorParamsFor(ctx_.settings, period));
  }

  Member* index = members_.Exact("TX.DAT");
  if (index == nullptr) return Missing("TX.DAT");
  day.indexCount = dm::ParseIndexRecords(index->Plain(), day.indexRecords);
  if (Member* electronic = members_.Exact("TXE.DAT")) {
    day.electronicCount = dm::ParseSectorRecords(electronic->Plain(), day.electronicRecords);
  }
  if (Member* financial = members_.Exact("TXF.DAT")) {
    day.financialCount = dm::ParseSectorRecords(financial->Plain(), day.financialRecords);
  }
  return true;
}

void DayLoad::ApplyBook() {
  TradingDay& day = *day_;
  const std::string stem = ArchiveWriter::BookMemberStem(date_.year, date_.month, date_.day);
  Member* snapshots = book_.AnyCase(stem + ".B5");
  if (snapshots == nullptr) {
    // Without its snapshots the book is no book; the day's own ticks stay.
    day.hasRealBook = false;
    return;
  }
  if (Member* ticks = book_.AnyCase(stem + ".DAT")) {
    day.tickLines = dm::ReadBookTicks(ticks->Stored());
  }
  day.bookLines = dm::ReadBookSnapshots(snapshots->Stored());
}

void DayLoad::SetInitialValues() {
  TradingDay& d = *day_;
  const auto indexReference = static_cast<float>(d.indexReference);
  d.indexTop = indexReference + 60;
  d.indexBottom = indexReference - 60;
  d.indexVolumeScale = 2000;
  // The first value of the file, an empty first line passed over.
  const int32_t first = FirstIndexEntry(d);
  d.indexFirst = first >= 0 ? d.indexRecords[static_cast<size_t>(first)].value : 0.0f;
  d.spreadMax = 0;
  d.electronicTop = static_cast<float>(d.electronicReference + 1);
  d.electronicBottom = static_cast<float>(d.electronicReference - 1);
  d.electronicFirst = first >= 0 && first < d.electronicCount
                          ? d.electronicRecords[static_cast<size_t>(first)].value
                          : 0.0f;
  d.financialTop = static_cast<float>(d.financialReference + 4);
  d.financialBottom = static_cast<float>(d.financialReference - 4);
  d.financialFirst = first >= 0 && first < d.financialCount
                         ? d.financialRecords[static_cast<size_t>(first)].value
                         : 0.0f;
  d.minuteVolumeScale = 1000;
  // OPEN.DAT may hold any number up to the 32-bit limits: the values derived
  // from it saturate rather than overflow.
  const int64_t reference = d.futuresReference;
  d.futuresTop = static_cast<uint32_t>(ClampToInt32(reference + 60));
  d.futuresBottom = static_cast<uint32_t>(ClampToInt32(reference - 60));
  d.openPrice = d.futuresReference;
  const auto band = static_cast<int64_t>(static_cast<double>(reference) * 0.1);
  d.limitUp = ClampToInt32(reference + band);
  d.limitDown = ClampToInt32(reference - band);
}

bool DayLoad::ReadStocks() {
  TradingDay& day = *day_;
  if (!hasStockList_) return Missing("StockPrice.Dat");
  if (!stockListError_.empty()) {
    Error(stockListError_);
    return false;
  }
  for (auto& stock : stocks_) {
    const std::string memberName = stock.code + ".DAT";
    Member* quotes = members_.AnyCase(memberName);
    if (quotes == nullptr) return Missing(memberName);
    stock.records = dm::ParseStockRecords(quotes->Plain());
    day.stocks[static_cast<size_t>(day.stockCount++)] = std::move(stock);
  }
  return true;
}

void DayLoad::Commit(TradingDay& target, bool bookWanted) {
  // Nothing of the day's files stays in the cache folder once it is loaded.
  if (bookWanted) {
    RemoveIfPresent(ctx_.cacheFolder /
                    ArchiveWriter::BookArchiveName(date_.year, date_.month, date_.day));
  }
  const FolderListing cache(ctx_.cacheFolder);
  for (const char* leftover : {"MIN1K.DAT", "MIN5K.DAT"}) {
    const fs::path found = cache.Find(leftover);
    if (!found.empty()) RemoveIfPresent(found);
  }
  RemoveIfPresent(archive_);

  target = std::move(*day_);

  DayLoadSink& sink = ctx_.sink;
  sink.RepaintStatusBar();
  sink.ResetPriceLadder();
  sink.RefillStockList(target);
  sink.RedrawChartsAfterLoad();
  const int analysis = sink.AnalysisDisplayMode();
  if (analysis == kAnalysisKd || analysis == kAnalysisMacd) sink.IssueAnalysisDisplay(analysis);
  sink.ClearTrainingNotes();
  sink.ShowBestFivePane(target.hasRealBook ? kBestFiveRowHeight : 0);
  sink.LayoutMainWindow();
}

}  // namespace

std::optional<ArchiveDate> ParseArchiveDate(const fs::path& path) {
  const std::string name = path.filename().string();
  if (name.find(".zip") == std::string::npos) return std::nullopt;
  // The 4 characters after the first "_", then 2 after each of the next two.
  const size_t first = name.find('_');
  if (first == std::string::npos) return std::nullopt;
  const size_t second = name.find('_', first + 1);
  if (second == std::string::npos) return std::nullopt;
  const size_t third = name.find('_', second + 1);
  if (third == std::string::npos) return std::nullopt;
  const std::string_view text = name;
  const std::string_view year = text.substr(first + 1, 4);
  const std::string_view month = text.substr(second + 1, 2);
  const std::string_view day = text.substr(third + 1, 2);
  if (!AllDigits(year, 4) || !AllDigits(month, 2) || !AllDigits(day, 2)) return std::nullopt;

  ArchiveDate date;
  date.year = Number(year);
  date.month = Number(month);
  date.day = Number(day);
  if (date.year < 1912 || date.month < 1 || date.month > 12 || date.day < 1 || date.day > 31) {
    return std::nullopt;
  }
  date.dateText = std::string(year) + "-" + std::string(month) + "-" + std::string(day);
  date.dateKey = std::string(year) + "_" + std::string(month) + "_" + std::string(day);
  date.fineIndexData = date.year * 10000 + date.month * 100 + date.day >= 20110117;
  return date;
}

bool LoadDayArchive(TradingDay& day, const fs::path& path, const DayLoadContext& context) {
  DayLoad load(path, context, day.hasRealBook);
  return load.Run(day);
}

}  // namespace kestrel
