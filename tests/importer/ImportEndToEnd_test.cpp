// Three days of exchange files, imported by the real kestrel-daygen, served by
// the real kestrel-service, downloaded by the trainer's own download and
// loader, and replayed by kestrel-sim with orders whose deals are worked out
// by hand below.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "OnlineSupport.h"
#include "PublicFiles.h"
#include "SimProgram.h"
#include "TestDir.h"
#include "app/AppSettings.h"
#include "common/Prompter.h"
#include "online/CWebGrab.h"
#include "tradingday/DayArchiveLoader.h"
#include "tradingday/TradingDay.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::Cp950Lines;
using test::FixtureTrade;
using test::QuotedCells;
using test::ReadFile;
using test::TradeRow;

void Put(const fs::path& path, const std::string& bytes) {
  fs::create_directories(path.parent_path());
  test::WriteFile(path, bytes);
}

std::string Hhmmss(int seconds) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02d%02d%02d", seconds / 3600, seconds / 60 % 60, seconds % 60);
  return buf;
}

// 3 August: reference 17100 (the settlement of 2 August in the history file).
const std::vector<FixtureTrade> kDay1 = {
    {"084500", 17110, 100}, {"090000", 17130, 10}, {"100000", 17090, 6}, {"134500", 17150, 20}};
// 4 August: reference 17152.
const std::vector<FixtureTrade> kDay2 = {
    {"084500", 17160, 60}, {"093000", 17190, 20}, {"120000", 17140, 8}, {"134500", 17185, 10}};
// 5 August, reference 17200, with the quotes the import infers:
//   08:45:00.00 17210 (200 lots)  bid 17209 ask 17210   up from the reference
//   08:45:00.50 17212 (3)         17211 / 17212         up
//   08:45:01.00 17211 (1)         17211 / 17212         down: at the bid
//   08:45:01.50 17211 (2)         17211 / 17212         equal: still the bid
//   08:55:00    17215 (5)         17214 / 17215
//   09:00:00    17220 (4)         17219 / 17220
//   09:10:00    17226 (1)         17225 / 17226
//   09:15:00    17223 (2)         17223 / 17224         down
const std::vector<FixtureTrade> kDay3 = {
    {"084500", 17210, 400}, {"084500", 17212, 6}, {"084501", 17211, 2}, {"084501", 17211, 4},
    {"085500", 17215, 10},  {"090000", 17220, 8}, {"091000", 17226, 2}, {"091500", 17223, 4}};

// Trades from 10:00 on that make the day as large as a real one (the
// trainer's download takes a day archive under 50,000 bytes for a missing
// day): a walk between 17205 and 17230, one or two trades a second.
std::vector<FixtureTrade> Afternoon() {
  uint32_t seed = 20210805;
  auto next = [&seed](uint32_t n) {
    seed = seed * 1103515245u + 12345u;
    return (seed >> 16) % n;
  };
  std::vector<FixtureTrade> trades;
  int price = 17220;
  for (int s = 10 * 3600; s < 13 * 3600 + 45 * 60; s += 1 + static_cast<int>(next(2))) {
    for (uint32_t k = 0, n = 1 + next(2); k < n; ++k) {
      price = std::clamp(price + static_cast<int>(next(5)) - 2, 17205, 17230);
      trades.push_back({Hhmmss(s), price, 2 * (1 + static_cast<int>(next(10)))});
    }
  }
  return trades;
}

std::string DayFile(int date, const std::vector<FixtureTrade>& trades, int previousDate) {
  std::vector<std::string> lines = {test::kTradeHeader};
  // The night session before the day, dated with its calendar dates.
  lines.push_back(TradeRow(previousDate, "TX", "202108", "150000", trades[0].price - 5, 40, true));
  lines.push_back(TradeRow(date, "TX", "202108", "030000", trades[0].price - 3, 4));
  for (size_t i = 0; i < trades.size(); ++i)
    lines.push_back(TradeRow(date, "TX", "202108", trades[i].time.c_str(), trades[i].price,
                             trades[i].bothSides, i == 0));
  lines.push_back(test::SpreadRow(date, "090000", -30, 4));
  lines.push_back(TradeRow(date, "TX", "202109", "084500", trades[0].price - 30, 8, true));
  lines.push_back(TradeRow(date, "MTX", "202108", "084500", trades[0].price, 500, true));
  char name[32];
  std::snprintf(name, sizeof name, "futures_%04d_%02d_%02d.csv", date / 10000, date / 100 % 100,
                date % 100);
  return test::Zipped(name, Cp950Lines(lines));
}

// The index every 5 seconds from 09:00:00 to 09:10:00, columns in an order of
// their own; the statistics beside it.
std::string IndexFile() {
  std::vector<std::string> lines = {QuotedCells({"110年08月05日 每5秒指數統計"}),
                                    QuotedCells({"時間", "金融保險類指數", "發行量加權股價指數",
                                                 "未含電子股指數", "電子類指數"})};
  for (int i = 0; i <= 120; ++i) {
    char financial[16], index[16], electronic[16];
    std::snprintf(financial, sizeof financial, "1,%03d.%02d", 500 + i / 50, (i * 2) % 100);
    std::snprintf(index, sizeof index, "17,%03d.%s", 100 + i / 2, i % 2 ? "50" : "00");
    std::snprintf(electronic, sizeof electronic, "%d.%02d", 850 + i / 100, i % 100);
    lines.push_back(
        QuotedCells({Hhmmss(9 * 3600 + 5 * i), financial, index, "9,000.00", electronic}));
  }
  lines.push_back(QuotedCells({"說明："}));
  return Cp950Lines(lines);
}

std::string StatisticsFile() {
  std::vector<std::string> lines = {
      QuotedCells({"110年08月05日每5秒委託成交統計"}),
      QuotedCells({"時間", "累積委託買進筆數", "累積委託買進數量", "累積委託賣出筆數",
                   "累積委託賣出數量", "累積成交筆數", "累積成交數量", "累積成交金額(百萬元)"})};
  for (int i = 0; i <= 120; ++i) {
    const std::string n = std::to_string(1000 + i);
    lines.push_back(
        QuotedCells({Hhmmss(9 * 3600 + 5 * i), "1," + n.substr(1), "20,000", "3,000", "40,000",
                     std::to_string(10 * i), std::to_string(100 * i), std::to_string(i) + ".50"}));
  }
  return Cp950Lines(lines);
}

std::string HistoryFile() {
  const char* header =
      "交易日期,契約,到期月份(週別),開盤價,最高價,最低價,收盤價,漲跌價,漲跌%,成交量,結算價,"
      "未沖銷契約數,最後最佳買價,最後最佳賣價,歷史最高價,歷史最低價,是否因訊息面暫停交易,交易時段,"
      "價差對單式委託成交量";
  return Cp950Lines({
      header,
      "2021/07/30,TX,202108     "
      ",16950,17050,16900,17020,20,0.12%,95000,17025,80000,-,-,-,-,,一般,-",
      "2021/07/30,TX,202108     ,17020,17040,17000,17010,-10,-0.06%,20000,-,80000,-,-,-,-,,盤後,-",
      "2021/08/02,TX,202108     "
      ",17020,17120,17000,17090,70,0.41%,88000,17100,80000,-,-,-,-,,一般,-",
      "2021/08/03,TX,202108     "
      ",17110,17150,17090,17150,50,0.29%,90000,17152,80000,-,-,-,-,,一般,-",
      "2021/08/04,TX,202108     "
      ",17160,17190,17140,17185,33,0.19%,85000,17200,80000,-,-,-,-,,一般,-",
      "2021/08/04,TX,202109     ,17130,17160,17110,17155,30,0.18%,4,17170,900,-,-,-,-,,一般,-",
  });
}

// kestrel-service on an ephemeral loopback port over a data folder.
class Service {
 public:
  explicit Service(const fs::path& data) {
    std::string output;
    if (test::RunProgram(KESTREL_SERVICE_BIN, {"init", "--data", data.string(), "--cheap-hash"},
                         &output) != 0) {
      error_ = "kestrel-service init failed: " + output;
      return;
    }
    pid_ = test::SpawnWithPipe(
        KESTREL_SERVICE_BIN, {"serve", "--data", data.string(), "--listen", "127.0.0.1:0"}, &out_);
    port_ = pid_ > 0 ? test::AwaitServicePort(out_, std::chrono::seconds(30), &output) : 0;
    if (port_ == 0) error_ = "kestrel-service did not come up: " + output;
  }
  ~Service() {
    if (pid_ > 0) {
      ::kill(pid_, SIGTERM);
      int status = 0;
      ::waitpid(pid_, &status, 0);
    }
    if (out_ >= 0) ::close(out_);
  }
  const std::string& error() const { return error_; }
  ServiceBases Bases() const {
    const std::string base = "http://127.0.0.1:" + std::to_string(port_);
    return {base, base, base};
  }

 private:
  pid_t pid_ = -1;
  int out_ = -1;
  int port_ = 0;
  std::string error_;
};

TEST(ImportEndToEnd, ImportedDaysAreServedDownloadedAndReplayed) {
  const fs::path dir = test::FreshDir();
  const fs::path downloads = dir / "downloads", data = dir / "service";
  std::vector<FixtureTrade> day3 = kDay3;
  for (const FixtureTrade& t : Afternoon()) day3.push_back(t);
  day3.push_back({"134459", 17205, 2});
  day3.push_back({"134500", 17218, 6});
  Put(downloads / "futures_2021_08_03.zip", DayFile(20210803, kDay1, 20210802));
  Put(downloads / "futures_2021_08_04.zip", DayFile(20210804, kDay2, 20210803));
  Put(downloads / "futures_2021_08_05.zip", DayFile(20210805, day3, 20210804));
  Put(downloads / "index_2021_08_05.csv", IndexFile());
  Put(downloads / "statistics_2021_08_05.csv", StatisticsFile());
  Put(downloads / "history.csv", HistoryFile());

  const test::ProgramRun imported = test::RunProgram(
      dir, KESTREL_DAYGEN, {"import", "--futures-dir", downloads.string(), "--out", data.string()});
  ASSERT_EQ(imported.status, 0) << imported.err;
  const std::vector<std::string> report = test::Lines(imported.out);
  // Three lines a day, then the size notes of the two small days.
  ASSERT_EQ(report.size(), 12u) << imported.out;
  EXPECT_EQ(report[0],
            "2021-08-03: TX 202108, 4 trades, 68 lots, 08:45:00-13:45:00, reference 17100 "
            "(settlement of 2021-08-02)");
  EXPECT_EQ(report[1],
            "2021-08-03: left out 2 rows outside the day session and 1 calendar-spread rows");
  EXPECT_EQ(report[8], "2021-08-05: index 121 times, electronic, financial, order statistics");
  EXPECT_EQ(report[11], "imported 3 days into " + data.string());

  Service service(data);
  ASSERT_EQ(service.error(), "");
  const ServiceBases bases = service.Bases();

  // The trainer logs in and downloads the day, with the K-lines of the days before.
  const fs::path work = dir / "trainer";
  fs::create_directories(work / "cache");
  fs::create_directories(work / "data");
  Put(work / "setup.ini", "[ACCOUNT]\r\nMARGIN=100000\r\n");
  CWebGrab grab;
  RecordingSleeper sleeper;
  AccountState account;
  test::RecordingLoginView loginView;
  ASSERT_TRUE(PressLogin({grab, sleeper, bases, work / "setup.ini"},
                         {"demo", "demo", false, 1234567u}, account, loginView)
                  .loggedIn);
  std::string month;
  ASSERT_TRUE(
      grab.Fetch(bases.primary + "/net_GetHisMonthData.asp?theYear=2021&theMonth=8", month));
  EXPECT_EQ(month.rfind("2021/08/03,17110,17150,17090,17150,68,50,60,", 0), 0u) << month;
  EXPECT_NE(month.find("|2021/08/05,17210,"), std::string::npos) << month;

  test::RecordingDownloadView view;
  const DownloadEnvironment env{grab,           sleeper,       bases, account,
                                work / "cache", work / "data", false, true};
  const DownloadResult download = RunDayDownload(env, *ChooseDay(2021, 8, 5), view);
  ASSERT_TRUE(download.archiveDownloaded) << view.statuses.back();
  EXPECT_FALSE(download.hasRealBook) << "the exchange files carry no book";
  for (const char* file : {"2021_08_03_MIN1K.DAT", "2021_08_04_MIN5K.DAT", "2021_08_04_MIN30K.DAT"})
    EXPECT_TRUE(fs::exists(work / "data" / file)) << file;

  // Large contract, fee 100 a lot; tax a lot = trunc(price × 0.004): 68 at
  // 17212, 17223 and 17225.
  //   08:50 market buy 2: the ask of 08:45:01, 17212.
  //   09:05 limit sell 1 at 17225: rests (bid 17219) until the trade at 17226
  //         passes it at 09:10 and fills at the higher of 17225 and the bid 17225.
  //   09:20 market sell 1: the bid of 09:15, 17223.
  // Gross (17225 − 17212 + 17223 − 17212) × 200 = 4800; costs 400 fees + 272
  // tax = 672; net 4128, 1200 and 1032 a lot; costs are 16.28 % of the net.
  Put(dir / "orders.txt",
      "08:50:00,market,buy,2\n09:05:00,limit,sell,17225,1\n09:20:00,market,sell,1\n");
  Put(dir / "setup.ini", "[ACCOUNT]\r\nBIGFEE=100\r\nMARGIN=500000\r\nTRADE=1\r\n");
  const fs::path archive = work / "cache" / download.archiveToLoad;
  const test::ProgramRun sim =
      test::RunSim(dir, {archive.string(), "--data", (work / "data").string(), "--settings",
                         (dir / "setup.ini").string(), "--speed", "32", "--orders",
                         (dir / "orders.txt").string()});
  ASSERT_EQ(sim.status, 0) << sim.err;
  EXPECT_EQ(sim.err, "");
  const size_t afterDrillDate = sim.out.find("\r\n");
  ASSERT_NE(afterDrillDate, std::string::npos);
  EXPECT_EQ(sim.out.substr(afterDrillDate + 2),
            "復盤日期,2021-08-05\r\n\r\n"
            "成交記錄\r\n"
            "序號,委託時間,成交時間,商品,交易別,委託價,成交價,口數,手續費,交易稅,成交別\r\n"
            "0001,08:50:00,08:50:00,大台指,買進,市價,17212,2,200,136,新倉\r\n"
            "0002,09:05:00,09:10:00,大台指,賣出,17225,17225,1,100,68,平倉\r\n"
            "0003,09:20:00,09:20:00,大台指,賣出,市價,17223,1,100,68,平倉\r\n"
            "\r\n保證金餘額,504128\r\n"
            "交易口數,4\r\n"
            "勝率,100.0%\r\n"
            "毛損益,4800\r\n"
            "交易成本,672\r\n"
            "總損益,4128\r\n"
            "平均每口毛損,1200\r\n"
            "平均每口淨損,1032\r\n"
            "\n"
            " 日期：2021-08-05\n\n"
            "　　　保證金餘額：504128 元\n"
            "　　　　交易口數：4\n"
            "　　　　　　勝率：100.0%\n\n"
            "　　　　　總損益：  4128　(浮動+已實現)\n"
            "　　　　　毛損益：  4800\n"
            "　　　　交易成本：   672　(佔整體損益：16.28%)\n\n"
            "　平均每口毛損益：1200 元\n"
            "　平均每口淨損益：1032 元\n\n"
            " 註解：\n"
            "　１. 總   損   益＝毛損益－手續費－期交稅\n"
            "　２. 交易成本＝手續費＋期交稅\n");

  // The trainer's loader: references, ticks, index, an empty stock list,
  // the day bars (the imported days' own, not the history file's totals of
  // every session) and the minute history of the days before.
  AppSettings settings;
  ScriptedPrompter prompter;
  DayLoadSink sink;
  const DayLoadContext context{work / "cache", work / "data", settings, prompter, sleeper, sink};
  TradingDay day;
  ASSERT_TRUE(LoadDownloadedDay(day, download, context))
      << (prompter.shown.empty() ? "" : prompter.shown[0].text);
  EXPECT_EQ(day.dateText, "2021-08-05");
  EXPECT_EQ(day.futuresReference, 17200);
  EXPECT_EQ(day.limitUp, 18920);
  ASSERT_EQ(day.tickLines.size(), day3.size());
  EXPECT_EQ(day.tickLines[0], "08450000,17209,17210,17210,200");
  EXPECT_EQ(day.tickLines[3], "08450150,17211,17212,17211,2");
  EXPECT_EQ(day.tickLines.back(), "13450000,17217,17218,17218,3");
  EXPECT_EQ(day.stockCount, 0);
  EXPECT_EQ(day.indexReference, 17100);
  EXPECT_DOUBLE_EQ(day.electronicReference, 850.0);
  EXPECT_DOUBLE_EQ(day.financialReference, 1500.0);
  ASSERT_EQ(day.indexCount, 121);
  EXPECT_EQ(day.indexRecords[1].time, "09000500");
  EXPECT_FLOAT_EQ(day.indexRecords[1].value, 17100.5f);
  EXPECT_FLOAT_EQ(day.indexRecords[2].buyOrderCount, 1002.0f);
  EXPECT_FLOAT_EQ(day.indexRecords[120].tradeValue, 120.5f);
  EXPECT_FLOAT_EQ(day.electronicRecords[120].value, 851.20f);
  EXPECT_FLOAT_EQ(day.financialRecords[60].value, 1501.20f);

  std::vector<std::vector<uint32_t>> bars;
  std::vector<std::string> dates;
  for (const _KLINEDATA& b : day.dayBars.bars) {
    dates.push_back(b.time);
    bars.push_back({b.open, b.high, b.low, b.close, b.volume});
  }
  EXPECT_EQ(dates, (std::vector<std::string>{"20210730", "20210802", "20210803", "20210804"}));
  EXPECT_EQ(bars, (std::vector<std::vector<uint32_t>>{{16950, 17050, 16900, 17020, 95000},
                                                      {17020, 17120, 17000, 17090, 88000},
                                                      {17110, 17150, 17090, 17150, 68},
                                                      {17160, 17190, 17140, 17185, 49}}));
  // One-minute history: 08:45, 09:00, 10:00 and the close of 3 August, then
  // 08:45, 09:30, 12:00 and the close of 4 August.
  std::vector<std::string> minutes;
  for (const _KLINEDATA& b : day.min1Bars.bars) minutes.push_back(b.time);
  EXPECT_EQ(minutes, (std::vector<std::string>{"084500", "090000", "100000", "134400", "084500",
                                               "093000", "120000", "134400"}));
  EXPECT_EQ(day.min1Bars.bars[3].close, 17150u);
  EXPECT_EQ(day.min1Bars.bars[4].volume, 30u);
}

}  // namespace
}  // namespace kestrel
