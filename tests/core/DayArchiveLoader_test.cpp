/*
 * Checks LoadDayArchive, which takes a dated day archive from the cache folder, inflates only the
 * members the day is built from, and parses them into a TradingDay. It also merges a separate book
 * archive when one is present, notifies the DayLoadSink in a fixed order, and empties the cache
 * folder. If the day archive fails, one error is shown and the previous day stays as it was. A
 * faulty book archive is dropped while the day still loads. The fixture gives each test fresh
 * cache and data folders. Prompts and waits are recorded, and a replaced global operator new can
 * make large allocations fail. Members are written as plain text through ArchiveWriter.
 */
#include "tradingday/DayArchiveLoader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <memory>
#include <new>
#include <set>
#include <string>
#include <vector>

#include "TestDir.h"
#include "app/AppSettings.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayMembers.h"
#include "tradingday/Scramble.h"

namespace kestrel::test {

// While not zero, every allocation of at least this many bytes fails: memory
// running out, without using it up.
std::atomic<size_t> failAllocationsFrom{0};

}  // namespace kestrel::test

// The replaceable global allocation, as the default one but for the switch above.
void* operator new(std::size_t size) {
  // A zero switch turns the failure off. Relaxed ordering is enough because the switch is set and
  // cleared between loads on the test's own thread.
  const size_t from = kestrel::test::failAllocationsFrom.load(std::memory_order_relaxed);
  if (from != 0 && size >= from) throw std::bad_alloc();
  // malloc(0) may return null, so a request for 0 bytes asks for 1, since new must return a
  // non-null pointer.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::FreshDir;
using test::ReadFile;
using test::WriteFile;

// Appended only to the message for an archive that does not open.
const char* const kAdvice =
    "\n\n請在功能表左上角「資料下載」->「資料來源」->勾選「安全下載」再測試一次。";

// Records each notification as a string, in order, so a test can compare the whole sequence of
// calls.
class RecordingSink final : public DayLoadSink {
 public:
  void RepaintStatusBar() override { calls.push_back("status"); }
  void ResetPriceLadder() override { calls.push_back("ladder"); }
  void RefillStockList(const TradingDay& day) override {
    calls.push_back("stocks " + std::to_string(day.stockCount));
  }
  void RedrawChartsAfterLoad() override { calls.push_back("charts"); }
  int AnalysisDisplayMode() const override { return analysisMode; }
  void IssueAnalysisDisplay(int mode) override {
    calls.push_back("analysis " + std::to_string(mode));
  }
  void ClearTrainingNotes() override { calls.push_back("notes"); }
  void ShowBestFivePane(int height) override {
    calls.push_back("bestfive " + std::to_string(height));
  }
  void LayoutMainWindow() override { calls.push_back("layout"); }

  std::vector<std::string> calls;
  // Returned as the analysis display mode. Load reissues only some modes.
  int analysisMode = 1;
};

// The members of a small but complete day, as plain text.
std::vector<ArchiveMember> DayMembers() {
  // Ticks use CRLF. The third day-bar line is the day being loaded. Index times come as HHMM or
  // HHMMSS. Stock names are CP950 bytes, and the stock list has a blank line between its entries.
  return {
      {"FTX.DAT", "08450000,7999,8000,8000,12\r\n09000125,8001,8002,8002,3\r\n"},
      {"OPEN.DAT", "close,8512.37\r\nsettle,8555\r\nclose,312.57\r\nclose,1009.5\r\n"},
      {"DAYK.DAT",
       "20110113,8500,8560,8480,8540,120000\n20110114,8540,8600,8530,8590,110000\n"
       "20110117,8590,8600,8500,8555,0\n"},
      {"TX.DAT", "0901,8520.5,10,200,12,240,30,600,150.5\n090105,8521,11,210,13,250,31,610,151\n"},
      {"TXE.DAT", "0901,312.9\n090105,313.1\n"},
      {"TXF.DAT", "0901,1010.25\n"},
      {"StockPrice.Dat", "2330," + Utf8ToCp950("台積電") + ",60.5,64.7,56.3\r\n\r\n2317," +
                             Utf8ToCp950("鴻海") + ",110,117.5,102.5\r\n"},
      {"2330.DAT", "090000,60.4,60.5,60.5,100,100\n090003,60.5,60.6,60.6,7,107\n"},
      {"2317.DAT", "090001,110,110.5,110.5,20,20\n"},
  };
}

std::vector<ArchiveMember> Without(std::vector<ArchiveMember> members, const std::string& name) {
  std::erase_if(members, [&](const ArchiveMember& m) { return m.name == name; });
  return members;
}

std::vector<ArchiveMember> Replaced(std::vector<ArchiveMember> members, const std::string& name,
                                    const std::string& bytes) {
  // Every member with that name gets the new bytes; a name that is not present changes nothing.
  for (auto& m : members)
    if (m.name == name) m.bytes = bytes;
  return members;
}

// A member of `size` bytes that deflates to almost nothing.
std::string Filler(uint64_t size) {
  // One repeated byte deflates to a few bytes, so an archive can pass the inflate cap without
  // being large on disk.
  return std::string(static_cast<size_t>(size), '7');
}

// The stored day archive with the CRC its directory holds for `member` changed,
// so that the member no longer reads.
std::string WithCorruptMember(std::string stored, const std::string& member) {
  Descramble(stored);
  // "PK\x01\x02" starts each ZIP central-directory header. The name length is the 16-bit
  // little-endian value at offset 28, the name starts at 46, and the CRC-32 is at 16. Flipping
  // bits of the CRC's first byte fails only that member's check.
  for (size_t at = stored.find("PK\x01\x02"); at != std::string::npos;
       at = stored.find("PK\x01\x02", at + 4)) {
    const size_t nameLength = static_cast<uint8_t>(stored[at + 28]) |
                              static_cast<size_t>(static_cast<uint8_t>(stored[at + 29])) << 8;
    if (stored.compare(at + 46, nameLength, member) == 0)
      stored[at + 16] = static_cast<char>(stored[at + 16] ^ 0x55);
  }
  // Scrambled again, so the loader still sees the form it expects.
  Scramble(stored);
  return stored;
}

std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

class DayArchiveLoaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root_ = FreshDir();
    cache_ = root_ / "cache";
    data_ = root_ / "data";
    fs::create_directories(cache_);
    fs::create_directories(data_);
  }

  // Stores the day archive as the download does: one zero byte after the zip data.
  fs::path StoreDay(const std::vector<ArchiveMember>& members,
                    const std::string& name = "TICK_2011_01_17.zip") {
    const fs::path path = cache_ / name;
    // `name` is the archive's file name, and the loader takes the day's date from it.
    WriteFile(path, ArchiveWriter::DayArchive(members) + std::string(1, '\0'));
    return path;
  }

  void StoreBook(const std::vector<ArchiveMember>& members) {
    // The book archive has a fixed name in the cache folder, next to the day it belongs to.
    WriteFile(cache_ / "TICK_100_01_17.zip",
              ArchiveWriter::BookArchive(members) + std::string(1, '\0'));
  }

  bool Load(const fs::path& path) {
    DayLoadContext context{cache_, data_, settings_, prompter_, sleeper_, sink_};
    return LoadDayArchive(*day_, path, context);
  }

  std::vector<std::string> Messages() const {
    std::vector<std::string> texts;
    // Every prompt the loader shows is checked to carry the error caption; only the texts are
    // returned.
    for (const auto& s : prompter_.shown) {
      EXPECT_EQ(s.caption, kCaptionError);
      texts.push_back(s.text);
    }
    return texts;
  }

  fs::path root_, cache_, data_;
  AppSettings settings_{};
  ScriptedPrompter prompter_;
  RecordingSleeper sleeper_;
  RecordingSink sink_;
  std::unique_ptr<TradingDay> day_ = std::make_unique<TradingDay>();
};

TEST_F(DayArchiveLoaderTest, LoadsTheDayAsWritten) {
  // The quote is set beforehand to check that loading the new day clears it.
  day_->bidPrice = 9100;  // a previous day's quote
  day_->askPrice = 9101;
  sink_.analysisMode = 3;
  ASSERT_TRUE(Load(StoreDay(DayMembers())));
  const TradingDay& d = *day_;
  EXPECT_TRUE(Messages().empty());
  // 300 ms is the wait taken during a plain load with no book archive.
  EXPECT_EQ(sleeper_.TotalMs(), 300u);

  EXPECT_EQ(d.dateText, "2011-01-17");
  EXPECT_EQ(d.dateKey, "2011_01_17");
  EXPECT_TRUE(d.fineIndexData);
  EXPECT_EQ(d.indexLimit, 4000);
  EXPECT_TRUE(d.dayLoaded);
  EXPECT_FALSE(d.hasRealBook);

  EXPECT_EQ(d.tickLines,
            (std::vector<std::string>{"08450000,7999,8000,8000,12", "09000125,8001,8002,8002,3"}));
  EXPECT_TRUE(d.bookLines.empty());

  // 8512.37 is truncated to 8512. The limits are the futures reference ± a tenth of it: 8555 / 10
  // = 855.
  EXPECT_EQ(d.indexReference, 8512);
  EXPECT_EQ(d.futuresReference, 8555);
  EXPECT_DOUBLE_EQ(d.electronicReference, 312.57);
  EXPECT_DOUBLE_EQ(d.financialReference, 1009.5);
  EXPECT_EQ(d.limitUp, 8555 + 855);
  EXPECT_EQ(d.limitDown, 8555 - 855);

  ASSERT_EQ(d.indexCount, 2);
  EXPECT_EQ(d.indexRecords[0].time, "09010000");
  EXPECT_EQ(d.indexRecords[0].value, 8520.5f);
  EXPECT_EQ(d.indexRecords[0].tradeValue, 150.5f);
  EXPECT_EQ(d.indexRecords[1].time, "09010500");
  EXPECT_EQ(d.indexRecords[1].sellOrderQuantity, 250);
  ASSERT_EQ(d.electronicCount, 2);
  EXPECT_EQ(d.electronicRecords[1].time, "09010500");
  EXPECT_EQ(d.electronicRecords[1].value, 313.1f);
  ASSERT_EQ(d.financialCount, 1);
  EXPECT_EQ(d.financialRecords[0].value, 1010.25f);

  ASSERT_EQ(d.stockCount, 2);
  EXPECT_EQ(d.stocks[0].code, "2330");
  EXPECT_EQ(d.stocks[0].name, "台積電");
  EXPECT_EQ(d.stocks[0].limitUp, 64.7f);
  ASSERT_EQ(d.stocks[0].records.size(), 2u);
  EXPECT_EQ(d.stocks[0].records[1].price, "60.6");
  EXPECT_EQ(d.stocks[0].records[1].totalVolume, "107");
  EXPECT_EQ(d.stocks[1].name, "鴻海");
  EXPECT_EQ(d.stocks[1].records.at(0).time, "090001");

  // The last line of the day bars is the loaded day itself.
  ASSERT_EQ(d.dayBars.bars.size(), 2u);
  EXPECT_EQ(d.dayBars.bars[1].time, "20110114");
  EXPECT_EQ(d.dayBars.bars[1].close, 8590u);
  EXPECT_FALSE(d.min1Bars.bars.empty());

  // Initial values of the ranges.
  EXPECT_EQ(d.indexTop, 8572);
  EXPECT_EQ(d.indexBottom, 8452);
  EXPECT_EQ(d.indexFirst, 8520.5f);
  EXPECT_EQ(d.indexVolumeScale, 2000);
  EXPECT_FLOAT_EQ(d.electronicTop, 313.57f);
  EXPECT_FLOAT_EQ(d.electronicBottom, 311.57f);
  EXPECT_EQ(d.electronicFirst, 312.9f);
  EXPECT_FLOAT_EQ(d.financialTop, 1013.5f);
  EXPECT_EQ(d.financialFirst, 1010.25f);
  EXPECT_EQ(d.futuresTop, 8615u);
  EXPECT_EQ(d.futuresBottom, 8495u);
  EXPECT_EQ(d.openPrice, 8555);
  EXPECT_EQ(d.minuteVolumeScale, 1000u);
  EXPECT_EQ(d.spreadMax, 0);
  // A new day carries no quote of the previous one.
  EXPECT_EQ(d.bidPrice, 0);
  EXPECT_EQ(d.askPrice, 0);

  // The sink's calls come in a fixed order. The analysis mode (3 here) is reissued between the
  // charts and the notes, and the best-five pane gets height 0 because there is no book.
  EXPECT_EQ(sink_.calls, (std::vector<std::string>{"status", "ladder", "stocks 2", "charts",
                                                   "analysis 3", "notes", "bestfive 0", "layout"}));
  // The day archive itself is removed after loading.
  EXPECT_TRUE(Entries(cache_).empty());
}

TEST_F(DayArchiveLoaderTest, AnalysisPaneIsReissuedOnlyForKdAndMacd) {
  for (int mode : {1, 2, 4}) {
    sink_.calls.clear();
    sink_.analysisMode = mode;
    ASSERT_TRUE(Load(StoreDay(DayMembers())));
    // Of modes 1, 2 and 4 only mode 2 is reissued here; mode 3 is reissued in the test above.
    const bool reissued = std::find(sink_.calls.begin(), sink_.calls.end(),
                                    "analysis " + std::to_string(mode)) != sink_.calls.end();
    EXPECT_EQ(reissued, mode == 2) << mode;
  }
}

TEST_F(DayArchiveLoaderTest, FineIndexDataStartsOn20110117) {
  struct Case {
    const char* name;
    bool fine;
    int32_t limit;
  };
  // Only the date in the file name decides: days before the cut-over get limit 271 and no fine
  // data, and the cut-over day and later get 4000.
  const Case cases[] = {{"TICK_2010_12_31.zip", false, 271},
                        {"TICK_2011_01_14.zip", false, 271},
                        {"TICK_2011_01_17.zip", true, 4000},
                        {"TICK_2013_05_06.zip", true, 4000}};
  for (const auto& c : cases) {
    ASSERT_TRUE(Load(StoreDay(DayMembers(), c.name))) << c.name;
    EXPECT_EQ(day_->fineIndexData, c.fine) << c.name;
    EXPECT_EQ(day_->indexLimit, c.limit) << c.name;
  }
}

TEST_F(DayArchiveLoaderTest, RelativePathsAreTakenInTheCacheFolder) {
  StoreDay(DayMembers());
  // A path with no folder is looked up in the cache folder.
  ASSERT_TRUE(Load("TICK_2011_01_17.zip"));
  EXPECT_EQ(day_->dateText, "2011-01-17");
  EXPECT_TRUE(Entries(cache_).empty());
}

TEST(DayArchiveDate, DateComesFromTheFileName) {
  struct Case {
    const char* path;
    const char* dateText;  // nullptr: refused
  };
  // The name must be TICK_ followed by a four-digit year and two-digit month and day, separated by
  // underscores and ending in .zip. Month 13, day 00, a letter in the year, a one-digit month or a
  // name that is not the last part of the path are all refused. The folders before the name are
  // ignored.
  const Case cases[] = {
      {"TICK_2011_01_17.zip", "2011-01-17"},
      {"/home/my_user/work_dir/cache/TICK_2010_12_31.zip", "2010-12-31"},
      {"TICK_2011_01_17.rar", nullptr},
      {"TICK_2011_01_17", nullptr},
      {"day.zip", nullptr},
      {"TICK_2011_1_17.zip", nullptr},
      {"TICK_20a1_01_17.zip", nullptr},
      {"TICK_2011_13_01.zip", nullptr},
      {"TICK_2011_01_00.zip", nullptr},
      {"TICK_2011_01_.zip", nullptr},
      {"/data/TICK_2011_01_17.zip/x.txt", nullptr},
  };
  for (const auto& c : cases) {
    const auto date = ParseArchiveDate(c.path);
    if (c.dateText == nullptr) {
      EXPECT_FALSE(date.has_value()) << c.path;
    } else {
      ASSERT_TRUE(date.has_value()) << c.path;
      EXPECT_EQ(date->dateText, c.dateText);
    }
  }
  const auto date = ParseArchiveDate("TICK_2011_01_17.zip");
  EXPECT_EQ(date->dateKey, "2011_01_17");
  // The numeric parts agree with the text: year * 10000 + month * 100 + day.
  EXPECT_EQ(date->year * 10000 + date->month * 100 + date->day, 20110117);
}

TEST_F(DayArchiveLoaderTest, BadNameIsRefusedBeforeAnyWait) {
  for (const char* name : {"TICK_2011_01_17.rar", "TICK_2011_1_17.zip", "day.zip"}) {
    const fs::path path = StoreDay(DayMembers(), name);
    prompter_.shown.clear();
    // A refused name costs no wait, leaves the file in place and calls nothing on the sink.
    EXPECT_FALSE(Load(path)) << name;
    EXPECT_EQ(Messages(), std::vector<std::string>{"請選擇正確檔案格式"}) << name;
    EXPECT_TRUE(fs::exists(path));
  }
  EXPECT_EQ(sleeper_.Calls(), 0);
  EXPECT_FALSE(day_->dayLoaded);
  EXPECT_TRUE(sink_.calls.empty());
}

TEST_F(DayArchiveLoaderTest, ArchiveThatDoesNotOpenIsReported) {
  const fs::path garbage = cache_ / "TICK_2011_01_17.zip";
  // 70000 bytes that are not an archive, and a file that does not exist, give the same message,
  // each with its own path.
  WriteFile(garbage, std::string(70000, 'g'));
  const fs::path missing = cache_ / "TICK_2011_01_18.zip";
  for (const fs::path& path : {garbage, missing}) {
    prompter_.shown.clear();
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{"無法開啟壓縮檔:" + path.string() + kAdvice});
  }
  // Each of the two failed opens still takes its 300 ms wait, and the unreadable file is not
  // deleted.
  EXPECT_EQ(sleeper_.TotalMs(), 600u);
  EXPECT_EQ(ReadFile(garbage), std::string(70000, 'g'));
}

TEST_F(DayArchiveLoaderTest, TwoMemberArchiveIsRefusedEvenWhenValid) {
  const auto members = DayMembers();
  // A well-formed archive with only two members is still refused, because of its member count.
  const fs::path path = StoreDay({members[0], members[1]});
  const std::string stored = ReadFile(path);
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(Messages(), std::vector<std::string>{"壓縮檔檔案數量錯誤:" + path.string()});
  EXPECT_EQ(sleeper_.TotalMs(), 300u);
  EXPECT_EQ(ReadFile(path), stored);  // still in its scrambled form
}

TEST_F(DayArchiveLoaderTest, MemberThatWouldLeaveTheCacheFolderIsRefused) {
  auto members = DayMembers();
  // The bad name comes before the other members, so nothing is extracted before the refusal. No
  // file appears above the cache folder or in the data folder.
  members.insert(members.begin() + 2, {"../x", "evil"});
  const fs::path path = StoreDay(members);
  EXPECT_FALSE(Load(path));
  EXPECT_EQ(Messages(), std::vector<std::string>{"壓縮檔檔案錯誤：../x"});
  EXPECT_EQ(Entries(root_), (std::set<std::string>{"cache", "data"}));
  EXPECT_EQ(Entries(cache_), (std::set<std::string>{"TICK_2011_01_17.zip"}));
  EXPECT_TRUE(Entries(data_).empty());
  EXPECT_FALSE(day_->dayLoaded);
}

TEST_F(DayArchiveLoaderTest, MissingRequiredMemberKeepsThePreviousDay) {
  // A first good load gives a previous day to compare against after each refused archive.
  ASSERT_TRUE(Load(StoreDay(DayMembers(), "TICK_2011_01_14.zip")));
  const auto saved = std::make_unique<TradingDay>(*day_);
  const TradingDay& before = *saved;
  sink_.calls.clear();
  for (const char* name :
       {"FTX.DAT", "OPEN.DAT", "DAYK.DAT", "TX.DAT", "StockPrice.Dat", "2317.DAT"}) {
    prompter_.shown.clear();
    auto members = Without(DayMembers(), name);
    // A day with other content, so that a partial replacement would show.
    members = Replaced(members, "FTX.DAT", "09000000,1,2,3,4\n");
    members = Replaced(members, "TX.DAT", "0930,1\n");
    const fs::path path = StoreDay(members);
    const std::string stored = ReadFile(path);
    EXPECT_FALSE(Load(path)) << name;
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("壓縮檔缺少檔案：") + name});
    EXPECT_EQ(ReadFile(path), stored) << name;
    EXPECT_EQ(day_->dateText, "2011-01-14") << name;
    EXPECT_FALSE(day_->fineIndexData) << name;
    EXPECT_EQ(day_->tickLines, before.tickLines) << name;
    EXPECT_EQ(day_->indexRecords[0].time, before.indexRecords[0].time) << name;
    EXPECT_EQ(day_->indexCount, before.indexCount) << name;
    EXPECT_EQ(day_->stockCount, before.stockCount) << name;
    EXPECT_EQ(day_->dayBars.bars.size(), before.dayBars.bars.size()) << name;
    EXPECT_TRUE(day_->dayLoaded);
  }
  // No sink call follows a refused archive, so the screen keeps the previous day.
  EXPECT_TRUE(sink_.calls.empty());
}

TEST_F(DayArchiveLoaderTest, ArchivePastTheInflateCapIsRefusedAndThePreviousDayStays) {
  ASSERT_TRUE(Load(StoreDay(DayMembers(), "TICK_2011_01_14.zip")));
  const std::vector<std::string> ticksBefore = day_->tickLines;
  // Two halves fill the cap exactly, and the small members push the total past it. The error names
  // the member whose inflation crosses the cap.
  const uint64_t half = kMaxDayInflatedBytes / 2;
  struct Case {
    const char* name;
    std::vector<ArchiveMember> members;
    const char* refused;
  };
  const Case cases[] = {
      {"one member past the cap",
       Replaced(DayMembers(), "FTX.DAT", Filler(kMaxDayInflatedBytes + 1)), "FTX.DAT"},
      {"members together past the cap",
       Replaced(Replaced(DayMembers(), "FTX.DAT", Filler(half)), "TX.DAT", Filler(half)), "TX.DAT"},
      {"a stock member past what is left",
       Replaced(Replaced(DayMembers(), "FTX.DAT", Filler(half)), "2317.DAT", Filler(half)),
       "2317.DAT"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_.shown.clear();
    const fs::path path = StoreDay(c.members);
    EXPECT_FALSE(Load(path));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("壓縮檔檔案錯誤：") + c.refused});
    EXPECT_TRUE(fs::exists(path));
    EXPECT_EQ(day_->dateText, "2011-01-14");
    EXPECT_TRUE(day_->tickLines == ticksBefore);
  }
}

TEST_F(DayArchiveLoaderTest, OnlyTheMembersTheDayIsBuiltFromAreInflated) {
  auto members = DayMembers();
  // Together past the cap, and not listed: none of them is read.
  members.push_back({"NOTES.TXT", Filler(kMaxDayInflatedBytes / 2 + 1)});
  members.push_back({"2454.DAT", Filler(kMaxDayInflatedBytes / 2 + 1)});
  members.push_back({"OLD.DAT", "unread"});
  struct Case {
    const char* corrupt;
    const char* refused;  // nullptr: the day loads
  };
  // A bad checksum on an unread member does not stop the load, while one on a listed stock member
  // does.
  const Case cases[] = {{"OLD.DAT", nullptr}, {"2454.DAT", nullptr}, {"2317.DAT", "2317.DAT"}};
  // These copies carry no trailing zero byte and still load.
  const std::string stored = ArchiveWriter::DayArchive(members);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.corrupt);
    prompter_.shown.clear();
    const fs::path path = cache_ / "TICK_2011_01_17.zip";
    WriteFile(path, WithCorruptMember(stored, c.corrupt));
    if (c.refused == nullptr) {
      ASSERT_TRUE(Load(path));
      EXPECT_TRUE(Messages().empty());
      EXPECT_EQ(day_->stockCount, 2);
      EXPECT_EQ(day_->stocks[1].records.size(), 1u);
    } else {
      EXPECT_FALSE(Load(path));
      EXPECT_EQ(Messages(), std::vector<std::string>{std::string("壓縮檔檔案錯誤：") + c.refused});
    }
  }
}

TEST_F(DayArchiveLoaderTest, RunningOutOfMemoryIsReportedAndThePreviousDayStays) {
  ASSERT_TRUE(Load(StoreDay(DayMembers(), "TICK_2011_01_14.zip")));
  const std::vector<std::string> ticksBefore = day_->tickLines;
  std::string ticks;
  while (ticks.size() < (size_t{2} << 20)) ticks += "09000125,8001,8002,8002,3\r\n";
  const fs::path path = StoreDay(Replaced(DayMembers(), "FTX.DAT", ticks));
  bool loaded = true;
  bool escaped = false;
  // The archive itself is small; the tick member is the first large buffer.
  test::failAllocationsFrom = size_t{1} << 20;
  try {
    loaded = Load(path);
  } catch (const std::bad_alloc&) {
    escaped = true;
  }
  test::failAllocationsFrom = 0;
  // The bad_alloc must not escape Load; it turns into the usual member error.
  EXPECT_FALSE(escaped);
  EXPECT_FALSE(loaded);
  EXPECT_EQ(Messages(), std::vector<std::string>{"壓縮檔檔案錯誤：FTX.DAT"});
  EXPECT_TRUE(fs::exists(path));
  EXPECT_EQ(day_->dateText, "2011-01-14");
  EXPECT_TRUE(day_->tickLines == ticksBefore);
}

TEST_F(DayArchiveLoaderTest, MemberNamesOpenedByFileNameIgnoreCase) {
  auto members = DayMembers();
  for (auto& m : members) {
    // The day bars, the stock list and a stock's member still load under other letter cases.
    if (m.name == "DAYK.DAT") m.name = "dayk.dat";
    if (m.name == "StockPrice.Dat") m.name = "STOCKPRICE.DAT";
    if (m.name == "2330.DAT") m.name = "2330.dat";
  }
  ASSERT_TRUE(Load(StoreDay(members)));
  EXPECT_EQ(day_->stockCount, 2);

  // The tick and index members are recognised by their exact names only.
  prompter_.shown.clear();
  members = DayMembers();
  for (auto& m : members)
    if (m.name == "TX.DAT") m.name = "tx.dat";
  EXPECT_FALSE(Load(StoreDay(members)));
  EXPECT_EQ(Messages(), std::vector<std::string>{"壓縮檔缺少檔案：TX.DAT"});
}

// A stock may be named like a member the day reads for itself: each reader
// still gets the member in its own form, the tick member as stored and the
// stock's quotes descrambled, whichever comes first.
TEST_F(DayArchiveLoaderTest, StockNamedLikeADayMemberReadsThatMember) {
  // The stock list names OPEN and FTX, so the stock members are OPEN.DAT and FTX.DAT. Members 2330
  // and 2317 are no longer needed.
  auto members = Replaced(DayMembers(), "StockPrice.Dat", "OPEN,a,1,2,3\nFTX,b,1,2,3\n");
  members = Without(Without(members, "2330.DAT"), "2317.DAT");
  ASSERT_TRUE(Load(StoreDay(members)));
  const TradingDay& d = *day_;
  EXPECT_EQ(d.tickLines,
            (std::vector<std::string>{"08450000,7999,8000,8000,12", "09000125,8001,8002,8002,3"}));
  EXPECT_EQ(d.futuresReference, 8555);
  ASSERT_EQ(d.stockCount, 2);
  // Stock OPEN reads OPEN.DAT's four lines as its records, while the futures reference is still
  // taken from the same member.
  ASSERT_EQ(d.stocks[0].records.size(), 4u);
  EXPECT_EQ(d.stocks[0].records[1].time, "settle");
  EXPECT_EQ(d.stocks[0].records[1].bid, "8555");
  // The tick member is stored plain, so its quotes are what descrambling makes of it.
  std::string ticks = "08450000,7999,8000,8000,12\r\n09000125,8001,8002,8002,3\r\n";
  Descramble(ticks);
  const auto expected = day_members::ParseStockRecords(ticks);
  ASSERT_EQ(d.stocks[1].records.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(d.stocks[1].records[i].time, expected[i].time) << i;
    EXPECT_EQ(d.stocks[1].records[i].totalVolume, expected[i].totalVolume) << i;
  }
}

TEST_F(DayArchiveLoaderTest, StockCodeThatIsNoPlainCodeIsAnError) {
  // The second code holds a path separator and dots, so it is not a plain code. The message gives
  // the line number (counted from 1) and the raw line.
  const auto members = Replaced(DayMembers(), "StockPrice.Dat", "2330,a,1,2,3\n..\\2317,b,1,2,3\n");
  EXPECT_FALSE(Load(StoreDay(members)));
  EXPECT_EQ(Messages(), std::vector<std::string>{"股票清單第2行代號錯誤：..\\2317,b,1,2,3"});
  EXPECT_FALSE(day_->dayLoaded);
}

TEST_F(DayArchiveLoaderTest, LinesBeyondTheCapacitiesAreDropped) {
  std::string index;
  // 4005 index lines, values 8000..12004. Only the first 4000 are kept, so the last one is 8000 +
  // 3999 = 11999.
  for (int i = 0; i < 4005; ++i) index += "0901," + std::to_string(8000 + i) + "\n";
  std::string list;
  auto members = Replaced(DayMembers(), "TX.DAT", index);
  members = Replaced(members, "TXE.DAT", index);
  for (int i = 0; i < 22; ++i) {
    const std::string code = std::string("S").append(std::to_string(i));
    list += code + ",n,1,2,3\n";
    // The stocks past the capacity need no member.
    if (i < 20) members.push_back({code + ".DAT", "090000,1,2,2,1,1\n"});
  }
  members = Replaced(members, "StockPrice.Dat", list);
  ASSERT_TRUE(Load(StoreDay(members)));
  EXPECT_EQ(day_->indexCount, 4000);
  EXPECT_EQ(day_->electronicCount, 4000);
  EXPECT_EQ(day_->indexRecords[3999].value, 11999);
  EXPECT_EQ(day_->stockCount, 20);
  EXPECT_EQ(day_->stocks[19].code, "S19");
}

TEST_F(DayArchiveLoaderTest, AbsentSectorMembersEmptyTheirSeries) {
  ASSERT_TRUE(Load(StoreDay(DayMembers())));
  ASSERT_EQ(day_->electronicCount, 2);
  // A load without the two sector members clears the counts, records and first values left by the
  // previous load.
  ASSERT_TRUE(Load(StoreDay(Without(Without(DayMembers(), "TXE.DAT"), "TXF.DAT"))));
  EXPECT_TRUE(Messages().empty());
  EXPECT_EQ(day_->electronicCount, 0);
  EXPECT_EQ(day_->financialCount, 0);
  EXPECT_EQ(day_->electronicRecords[0].value, 0);
  EXPECT_EQ(day_->electronicFirst, 0);
}

TEST_F(DayArchiveLoaderTest, SingleDayBarLineGivesAnEmptyDaySeries) {
  // The one line is the loaded day itself and is dropped, which leaves no bars.
  ASSERT_TRUE(Load(StoreDay(Replaced(DayMembers(), "DAYK.DAT", "20110117,1,2,3,4,5\n"))));
  EXPECT_TRUE(day_->dayBars.bars.empty());
}

// A reference near the 32-bit limits (the fuzzer's OPEN.DAT) once made the
// derived prices overflow; they saturate.
TEST_F(DayArchiveLoaderTest, ReferenceNearTheLimitsSaturatesTheDerivedPrices) {
  const std::string huge = "INDEX,8524\nFUTURES,2013050234\r\nclose,312.57\r\nclose,1009.5\r\n";
  ASSERT_TRUE(Load(StoreDay(Replaced(DayMembers(), "OPEN.DAT", huge))));
  EXPECT_EQ(day_->futuresReference, 2013050234);
  // 2013050234 + 201305023 is more than INT32_MAX, so the upper limit saturates. The lower limit
  // and the top (reference + 60) fit as they are.
  EXPECT_EQ(day_->limitUp, INT32_MAX);
  EXPECT_EQ(day_->limitDown, 2013050234 - 201305023);
  EXPECT_EQ(day_->futuresTop, 2013050294u);

  const std::string lowest = "INDEX,8524\nFUTURES,-99999999999\n";
  ASSERT_TRUE(Load(StoreDay(Replaced(DayMembers(), "OPEN.DAT", lowest))));
  // The reference is clamped to INT32_MIN. INT32_MIN / 10 = -214748364, so reference + tenth
  // saturates low and reference - tenth is INT32_MIN + 214748364. Reference - 60 saturates for the
  // bottom.
  EXPECT_EQ(day_->futuresReference, INT32_MIN);
  EXPECT_EQ(day_->limitUp, INT32_MIN);
  EXPECT_EQ(day_->limitDown, INT32_MIN + 214748364);
  EXPECT_EQ(day_->futuresBottom, static_cast<uint32_t>(INT32_MIN));
  EXPECT_EQ(day_->futuresTop, static_cast<uint32_t>(INT32_MIN + 60));
}

TEST_F(DayArchiveLoaderTest, CacheFolderIsEmptyAfterALoad) {
  WriteFile(cache_ / "MIN1K.DAT", "left by the K-line completion");
  WriteFile(cache_ / "MIN5K.DAT", "left by the K-line completion");
  // Leftovers in the cache are removed, while the data folder's files stay.
  WriteFile(data_ / "2011_01_14_MIN1K.DAT", "");
  ASSERT_TRUE(Load(StoreDay(DayMembers())));
  EXPECT_TRUE(Entries(cache_).empty());
  EXPECT_EQ(Entries(data_), std::set<std::string>{"2011_01_14_MIN1K.DAT"});
}

// The recorded book of the day, 300 ticks and more so that the opening rewrite runs.
std::vector<ArchiveMember> BookMembers() {
  // The first two ticks carry -9999 prices. The loop adds 303 more, making 305.
  std::string ticks = "08440012,-9999,-9999,8500,10\r\n08450100,-9999,8501,8501,2\r\n";
  for (int i = 2; i < 305; ++i) ticks += "09000000,8500,8501,8501,1\r\n";
  // Only the 08:44 and 09:00:01 snapshots survive. The first becomes 08450000, and the three-field
  // line and the line with an empty price are dropped.
  const std::string snapshots =
      "08430000,1,1\r\n08440000,8499,5,8498,3\r\n09000000,8500,0,,0\r\n09000100,8500,4,8499,2\r\n";
  return {{"TX00_100_01_17.DAT", ticks}, {"TX00_100_01_17.B5", snapshots}};
}

TEST_F(DayArchiveLoaderTest, BookReplacesTheTicksAndBringsItsSnapshots) {
  StoreBook(BookMembers());
  day_->hasRealBook = true;
  ASSERT_TRUE(Load(StoreDay(DayMembers())));
  EXPECT_TRUE(Messages().empty());
  EXPECT_TRUE(day_->hasRealBook);
  // The book adds 50 ms to the 300 ms load.
  EXPECT_EQ(sleeper_.TotalMs(), 350u);
  ASSERT_EQ(day_->tickLines.size(), 305u);
  // A tick before the open moves to 08450000 and -9999 prints as "--". In the second tick the
  // -9999 bid becomes 8501.
  EXPECT_EQ(day_->tickLines[0], "08450000,--,--,8500,10");
  EXPECT_EQ(day_->tickLines[1], "08450100,8501,8501,8501,2");
  EXPECT_EQ(day_->bookLines,
            (std::vector<std::string>{"08450000,8499,5,8498,3", "09000100,8500,4,8499,2"}));
  // With snapshots present the best-five pane opens at height 155; without them it is 0.
  EXPECT_NE(std::find(sink_.calls.begin(), sink_.calls.end(), "bestfive 155"), sink_.calls.end());
  EXPECT_TRUE(Entries(cache_).empty());
}

TEST_F(DayArchiveLoaderTest, FaultyBookMemberDropsTheBook) {
  auto book = BookMembers();
  book.insert(book.begin() + 1, {"../x", "evil"});
  StoreBook(book);
  day_->hasRealBook = true;
  ASSERT_TRUE(Load(StoreDay(DayMembers())));
  EXPECT_EQ(prompter_.shown.size(), 1u);
  EXPECT_EQ(Messages(), std::vector<std::string>{"五檔資料錯誤：../x"});
  // A refused book raises the total wait to 1350 ms, against 350 ms for a good one.
  EXPECT_EQ(sleeper_.TotalMs(), 1350u);
  EXPECT_FALSE(day_->hasRealBook);
  EXPECT_EQ(day_->tickLines.size(), 2u);  // the day's own ticks
  EXPECT_TRUE(day_->bookLines.empty());
  EXPECT_NE(std::find(sink_.calls.begin(), sink_.calls.end(), "bestfive 0"), sink_.calls.end());
  // The book's bad member is not extracted either, and the book archive is removed with the rest
  // of the cache.
  EXPECT_EQ(Entries(root_), (std::set<std::string>{"cache", "data"}));
  EXPECT_TRUE(Entries(cache_).empty());
}

TEST_F(DayArchiveLoaderTest, AFaultyBookIsReportedOnceAndDropped) {
  struct Case {
    const char* name;
    std::vector<ArchiveMember> book;
    const char* refused;
  };
  std::vector<ArchiveMember> manyBad = BookMembers();
  // Fifty bad names still give one message, naming the first.
  for (int i = 0; i < 50; ++i) manyBad.push_back({"../x" + std::to_string(i), "evil"});
  std::vector<ArchiveMember> tooLarge = BookMembers();
  // Only the snapshot member is past kMaxBookInflatedBytes, so it is the member named.
  tooLarge[1].bytes = Filler(kMaxBookInflatedBytes + 1);
  const Case cases[] = {{"fifty refused members", manyBad, "../x0"},
                        {"snapshots past the cap", tooLarge, "TX00_100_01_17.B5"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    prompter_.shown.clear();
    const uint64_t slept = sleeper_.TotalMs();
    StoreBook(c.book);
    day_->hasRealBook = true;
    ASSERT_TRUE(Load(StoreDay(DayMembers())));
    EXPECT_EQ(Messages(), std::vector<std::string>{std::string("五檔資料錯誤：") + c.refused});
    EXPECT_EQ(sleeper_.TotalMs() - slept, 1350u);
    EXPECT_FALSE(day_->hasRealBook);
    EXPECT_EQ(day_->tickLines.size(), 2u);
    EXPECT_TRUE(day_->bookLines.empty());
    EXPECT_TRUE(Entries(cache_).empty());
  }
}

TEST_F(DayArchiveLoaderTest, BookArchiveThatDoesNotOpenIsDroppedSilently) {
  for (bool present : {true, false}) {
    // One load has a book archive that is not a zip and the other has none at all. Both show no
    // message and clear the book flag.
    if (present) WriteFile(cache_ / "TICK_100_01_17.zip", "not a zip");
    day_->hasRealBook = true;
    ASSERT_TRUE(Load(StoreDay(DayMembers())));
    EXPECT_TRUE(Messages().empty());
    EXPECT_FALSE(day_->hasRealBook);
    EXPECT_EQ(day_->tickLines.size(), 2u);
    EXPECT_TRUE(Entries(cache_).empty());
  }
  // 350 ms each, the same wait as a good book.
  EXPECT_EQ(sleeper_.TotalMs(), 700u);
}

TEST_F(DayArchiveLoaderTest, BookWithoutSnapshotsIsNoBook) {
  // Ticks without their snapshot member are not taken as a book, so the day keeps its own two
  // ticks.
  StoreBook({BookMembers()[0]});
  day_->hasRealBook = true;
  ASSERT_TRUE(Load(StoreDay(DayMembers())));
  EXPECT_FALSE(day_->hasRealBook);
  EXPECT_EQ(day_->tickLines.size(), 2u);
}

}  // namespace
}  // namespace kestrel
