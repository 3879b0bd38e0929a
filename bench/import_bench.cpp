// Importing one full day of exchange files: a trade file of a generated day's
// trades in the futures exchange's layout (with a night session and the mini
// contract beside it, as real files hold other products), the index and the
// order statistics every 5 seconds.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "DayImport.h"
#include "MarketModel.h"
#include "common/FileUtil.h"
#include "common/TextCodec.h"
#include "tradingday/ArchiveWriter.h"

namespace {

namespace fs = std::filesystem;
using namespace kestrel;

// Builds one trade row with the time cut to HHMMSS and the lots written doubled; for example a
// tick time of 9000125 becomes 90001, printed as "090001". The product is left-aligned in seven
// columns, the two price columns hold "-", and the last cell is "*" only for a row flagged as an
// auction.
std::string Row(const char* product, const char* date, int32_t time, int32_t price, int32_t lots,
                bool auction) {
  char buf[128];
  const int32_t s = time / 100;
  std::snprintf(buf, sizeof buf, "%s,%-7s,202105     ,%06d,%d,%d,-,-,%s\r\n", date, product, s,
                price, lots * 2, auction ? "*" : " ");
  return buf;
}

// Splits an HHMMSS number into a quoted clock; for example 90005 gives "09:00:05" in quotes.
std::string Clock(int32_t hhmmss) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "\"%02d:%02d:%02d\"", hhmmss / 10000, hhmmss / 100 % 100,
                hhmmss % 100);
  return buf;
}

// Writes the three files once into a folder named after the process id, so that parallel runs do
// not share files. It keeps the tick count and the uncompressed trade text size for the counters.
struct Fixture {
  fs::path root;
  size_t trades = 0;
  uintmax_t tradeFileBytes = 0;

  Fixture() {
    root = fs::temp_directory_path() / ("kestrel-import-bench-" + std::to_string(::getpid()));
    fs::create_directories(root);
    daygen::MarketModel model(2024);
    const daygen::GeneratedDay day = model.Generate({2021, 5, 6}, daygen::Pattern::Random);
    trades = day.ticks.size();

    std::string csv = Utf8ToCp950(
        "成交日期,商品代號,到期月份(週別),成交時間,成交價格,成交數量(B+S),近月價格,遠月價格,"
        "開盤集合競價 \r\n");
    // MTX rows come before TX rows and carry the same trades, so the importer has to pick its
    // product out of a file that holds both.
    for (const char* product : {"MTX", "TX"}) {
      // The night before: the day's trades again, from 15:00.
      for (size_t i = 0; i < day.ticks.size(); ++i) {
        const daygen::Tick& t = day.ticks[i];
        // The tick time has two digits below the second; dropping them and shifting by 15:00 minus
        // 08:45 moves 08:45:00 (31500 s) to 54000 s, which is 15:00:00, and moves 13:45:00 to
        // 20:00:00.
        const int32_t hhmmss = t.time / 100;
        const int32_t s = hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100 -
                          (8 * 3600 + 45 * 60) + 15 * 3600;
        // Rebuilds HHMMSS from the shifted seconds and appends two zero digits, so Row's time/100
        // gets HHMMSS back.
        const int32_t night = (s / 3600 * 10000 + s / 60 % 60 * 100 + s % 60) * 100;
        csv += Row(product, "20210505", night, t.price, t.volume, i == 0);
      }
      for (size_t i = 0; i < day.ticks.size(); ++i)
        csv += Row(product, "20210506", day.ticks[i].time, day.ticks[i].price, day.ticks[i].volume,
                   i == 0);
    }
    // The trade text is zipped as one member; tradeFileBytes counts the text before zipping.
    const std::string zip = ArchiveWriter::Zip({{"futures_2021_05_06.csv", csv}});
    tradeFileBytes = csv.size();
    WriteFileAtomically(root / "futures_2021_05_06.zip", zip);

    std::string index = Utf8ToCp950(
        "\"110年05月06日 每5秒指數統計\"\r\n"
        "\"時間\",\"發行量加權股價指數\",\"電子類指數\",\"金融保險類指數\"\r\n");
    std::string stats = Utf8ToCp950(
        "\"110年05月06日每5秒委託成交統計\"\r\n\"時間\",\"累積委託買進筆數\",\"累積委託買進數量\","
        "\"累積委託賣出筆數\",\"累積委託賣出數量\",\"累積成交筆數\",\"累積成交數量\","
        "\"累積成交金額(百萬元)\"\r\n");
    // The sector series are read at the same index i, so day.electronic and day.financial must be
    // at least as long as day.index.
    for (size_t i = 0; i < day.index.size(); ++i) {
      const daygen::IndexRecord& r = day.index[i];
      char line[256];
      std::snprintf(line, sizeof line, "%s,\"%.2f\",\"%.2f\",\"%.2f\"\r\n", Clock(r.time).c_str(),
                    r.value, day.electronic[i].value, day.financial[i].value);
      index += line;
      std::snprintf(line, sizeof line,
                    "%s,\"%.0f\",\"%.0f\",\"%.0f\",\"%.0f\",\"%.0f\",\"%.0f\",\"%.2f\"\r\n",
                    Clock(r.time).c_str(), r.buyCount, r.buyQuantity, r.sellCount, r.sellQuantity,
                    r.tradeCount, r.tradeQuantity, r.tradeValue);
      stats += line;
    }
    WriteFileAtomically(root / "index_2021_05_06.csv", index);
    WriteFileAtomically(root / "statistics_2021_05_06.csv", stats);
  }
  // Removes the folder at exit; the error_code form keeps a failed removal from throwing.
  ~Fixture() {
    std::error_code ec;
    fs::remove_all(root, ec);
  }
};

// The function-local static builds the fixture on the first benchmark only, outside every timed
// loop, and both benchmarks then share it.
Fixture& TheFixture() {
  static Fixture f;
  return f;
}

void Import(benchmark::State& state, bool withIndex) {
  Fixture& f = TheFixture();
  daygen::ImportRequest request;
  request.files.futures = {f.root / "futures_2021_05_06.zip"};
  // Without the index flag only the trade zip is imported, which lets the two benchmarks show what
  // the index and statistics files add.
  if (withIndex) {
    request.files.index = {f.root / "index_2021_05_06.csv"};
    request.files.statistics = {f.root / "statistics_2021_05_06.csv"};
  }
  // Every iteration writes to the same output folder.
  request.out = f.root / "out";
  for (auto _ : state) {
    std::vector<std::string> report;
    const std::string error = daygen::Import(request, &report);
    // A non-empty string returned by daygen::Import is an error, and the run is reported as
    // skipped with that text.
    if (!error.empty()) state.SkipWithError(error.c_str());
  }
  // day_trades is one copy of the day's ticks, while the file holds four copies: two products,
  // each with a night and a day session.
  state.counters["day_trades"] = static_cast<double>(f.trades);
  state.counters["csv_MiB"] = static_cast<double>(f.tradeFileBytes) / (1 << 20);
  // kIsIterationInvariantRate multiplies the value by the iteration count and divides by the time;
  // for example 100,000 trades at 50 ms per iteration gives 2,000,000 per second.
  state.counters["trades_per_s"] = benchmark::Counter(
      static_cast<double>(f.trades), benchmark::Counter::kIsIterationInvariantRate);
}

void BM_ImportTradesOnly(benchmark::State& state) {
  Import(state, false);
}
void BM_ImportWithIndexAndStatistics(benchmark::State& state) {
  Import(state, true);
}

// Results are shown in milliseconds, because one import of a whole day takes too long for finer
// units.
BENCHMARK(BM_ImportTradesOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ImportWithIndexAndStatistics)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
