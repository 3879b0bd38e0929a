// The stylised facts a day is checked against, on small hand-made series.
#include "DayFacts.h"

#include <gtest/gtest.h>

#include <cmath>

#include "DayFiles.h"
#include "TestDir.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::daygen {
namespace {

namespace fs = std::filesystem;

TEST(DayFacts, KurtosisOfSmallSeries) {
  struct Case {
    std::vector<double> values;
    double kurtosis;
  };
  const Case cases[] = {
      {{1, 2, 3}, 0},                         // too few to say
      {{5, 5, 5, 5, 5}, 0},                   // no spread
      {{-1, 1, -1, 1}, 1},                    // two points: the thinnest tails there are
      {{0, 0, 0, 0, 0, 0, 0, 10}, 43.0 / 7},  // one outlier in eight: (n²-3n+3)/(n-1)
  };
  for (const Case& c : cases) EXPECT_NEAR(Kurtosis(c.values), c.kurtosis, 1e-12);
}

// Six trades whose figures are worked out by hand below.
std::vector<Tick> HandDay() {
  return {
      {8450000, 999, 1000, 1000, 6},    // the open
      {8500000, 999, 1000, 1000, 3},    // 0 points
      {11000000, 1000, 1001, 1001, 2},  // 1 point, midday
      {12000000, 1001, 1003, 1003, 1},  // 2 points on a two-point spread, midday
      {13200000, 989, 990, 990, 4},     // 13 points, the last half hour
      {13450000, 989, 990, 990, 4},     // 0 points, the closing tick
  };
}

TEST(DayFacts, MeasuresTheFuturesOfADay) {
  const DayFacts f = MeasureDay(HandDay(), 1000);
  EXPECT_EQ(f.trades, 6);
  EXPECT_EQ(f.lots, 20);
  EXPECT_EQ(f.changes, (std::array<int64_t, 4>{2, 1, 1, 1}));
  EXPECT_EQ(f.onePointQuotes, 5);
  EXPECT_NEAR(f.range, 0.013, 1e-12);  // 1003 - 990 on 1000
  EXPECT_NEAR(f.move, -0.01, 1e-12);   // closes at 990
  EXPECT_DOUBLE_EQ(f.openVolume, 9.0 / 30);
  EXPECT_DOUBLE_EQ(f.middayVolume, 3.0 / 90);
  EXPECT_DOUBLE_EQ(f.closeVolume, 8.0 / 30);

  const std::vector<double> v = FactValues(f);
  ASSERT_EQ(v.size(), FactRanges().size());
  EXPECT_NEAR(v[0], 40, 1e-9);  // 2 of 5 moves are 0 points
  EXPECT_NEAR(v[3], 20, 1e-9);
  EXPECT_NEAR(v[4], 20.0 / 6, 1e-9);
  EXPECT_NEAR(v[9], 9, 1e-9);   // open lots per minute over midday's
  EXPECT_NEAR(v[11], 1, 1e-9);  // 1 % down

  const DayFacts none = MeasureDay({}, 1000);
  EXPECT_EQ(none.trades, 0);
}

// A day whose every fact sits inside its day and set ranges.
DayFacts TypicalDay(const std::string& date) {
  DayFacts f;
  f.date = date;
  f.trades = 70000;
  f.lots = 105000;
  f.changes = {44800, 21000, 4000, 199};
  f.onePointQuotes = 69000;
  f.range = 0.011;
  f.kurtosis = 7.5;
  f.openVolume = 700;
  f.middayVolume = 250;
  f.closeVolume = 600;
  f.move = -0.008;
  return f;
}

TEST(DayFacts, ReportFailsOnAnyFactOutOfRange) {
  bool failed = true;
  std::string report = FactsReport({TypicalDay("2013-05-06"), TypicalDay("2013-05-07")}, &failed);
  EXPECT_FALSE(failed) << report;
  EXPECT_NE(report.find("every fact is in range"), std::string::npos);
  EXPECT_NE(report.find("\n2013-05-07 "), std::string::npos);

  struct Case {
    const char* what;
    void (*spoil)(DayFacts&);
  };
  const Case cases[] = {
      {"too many unchanged trades",
       [](DayFacts& f) {
         f.changes = {69000, 800, 100, 99};
       }},
      {"too big trades", [](DayFacts& f) { f.lots = 3 * f.trades; }},
      {"thin tails", [](DayFacts& f) { f.kurtosis = 2.8; }},
      {"a flat afternoon close", [](DayFacts& f) { f.closeVolume = f.middayVolume; }},
      {"a 5 % day", [](DayFacts& f) { f.move = -0.05; }},
      {"a 2.7 % range", [](DayFacts& f) { f.range = 0.027; }},
  };
  for (const Case& c : cases) {
    DayFacts bad = TypicalDay("2013-05-07");
    c.spoil(bad);
    failed = false;
    report = FactsReport({TypicalDay("2013-05-06"), bad}, &failed);
    EXPECT_TRUE(failed) << c.what;
    EXPECT_NE(report.find("out of range"), std::string::npos) << c.what;
  }

  // The set fails where each day alone passes: every day moves 1.9 %, a trend
  // no set of real days shows on average.
  std::vector<DayFacts> trending;
  for (int i = 0; i < 5; ++i) {
    trending.push_back(TypicalDay("2013-05-0" + std::to_string(i + 1)));
    trending.back().move = -0.019;
  }
  report = FactsReport(trending, &failed);
  EXPECT_TRUE(failed);
  EXPECT_NE(report.find("OUT OF RANGE"), std::string::npos);

  FactsReport({}, &failed);
  EXPECT_TRUE(failed);
}

TEST(DayFacts, ReadsADayArchiveAsWritten) {
  const fs::path dir = test::FreshDir();
  MarketModel model(7);
  const GeneratedDay day = model.Generate({2013, 5, 6}, Pattern::Rising);
  const fs::path archive = dir / "TICK_2013_05_06.zip";
  test::WriteFile(archive, ArchiveWriter::DayArchive(DayMembers(day)));
  DayFacts read;
  ASSERT_EQ(MeasureDayArchive(archive.string(), &read), "");
  const DayFacts direct = MeasureDay(day.ticks, day.futuresReference);
  EXPECT_EQ(read.date, "2013-05-06");
  EXPECT_EQ(read.trades, direct.trades);
  EXPECT_EQ(read.lots, direct.lots);
  EXPECT_EQ(read.changes, direct.changes);
  EXPECT_DOUBLE_EQ(read.kurtosis, direct.kurtosis);
  EXPECT_DOUBLE_EQ(read.move, direct.move);

  // What cannot be measured says so.
  test::WriteFile(dir / "TICK_2013_05_07.zip", "not a zip");
  test::WriteFile(dir / "TICK_102_05_06.zip", ArchiveWriter::DayArchive(DayMembers(day)));
  test::WriteFile(dir / "TICK_2013_05_08.zip",
                  ArchiveWriter::DayArchive({{"OPEN.DAT", "x,1\r\nx,8000\r\n"}}));
  for (const char* name : {"TICK_2013_05_07.zip", "TICK_102_05_06.zip", "TICK_2013_05_08.zip",
                           "TICK_2013_05_09.zip"}) {
    DayFacts none;
    EXPECT_NE(MeasureDayArchive((dir / name).string(), &none), "") << name;
  }
}

}  // namespace
}  // namespace kestrel::daygen
