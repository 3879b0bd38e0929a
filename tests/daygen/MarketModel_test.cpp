/*
 * Checks that a generated market day has the shape of an index-futures session: ordered ticks with
 * one-point quotes and mostly small lots, U-shaped volume with bursts, an index and two sectors
 * that follow the futures, twenty stocks inside price limits, day patterns that can be told apart,
 * and each day starting from the one before. DayOf builds one day per pattern and caches it, so
 * tests asking for the same pattern read the same day. Tests that need other seeds, dates or a
 * sequence of days build their own MarketModel. Tick times carry hundredths of a second (8450000),
 * index times are HHMMSS, and older index times are HHMM.
 */
#include "MarketModel.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>

#include "TrainingNotes.h"

namespace kestrel::daygen {
namespace {

// One model day per pattern, generated once for the whole suite.
const GeneratedDay& DayOf(Pattern p) {
  // The seed is 42 plus the pattern's number, so each pattern gets its own fixed day. The returned
  // reference stays valid after later inserts because std::map never moves its nodes.
  static std::map<Pattern, GeneratedDay> days;
  auto it = days.find(p);
  if (it == days.end()) {
    MarketModel model(42 + static_cast<int>(p));
    it = days.emplace(p, model.Generate({2013, 5, 6}, p)).first;
  }
  return it->second;
}

// Turns an HHMMSS integer into seconds since midnight, e.g. 131500 gives 13*3600 + 15*60 + 0 =
// 47700.
int Seconds(int32_t hhmmss) {
  return hhmmss / 10000 * 3600 + hhmmss / 100 % 100 * 60 + hhmmss % 100;
}

TEST(MarketModel, FuturesTicksLookLikeAnIndexFuturesDay) {
  // Runs every pattern value from 0 to 5 through the same tick checks.
  for (int p = 0; p < 6; ++p) {
    const GeneratedDay& day = DayOf(static_cast<Pattern>(p));
    const auto& ticks = day.ticks;
    SCOPED_TRACE(PatternName(static_cast<Pattern>(p)));
    ASSERT_GE(ticks.size(), 40000u);
    ASSERT_LE(ticks.size(), 120000u);
    // 8450000 is 08:45:00.00 and 13450000 is 13:45:00.00, because tick times carry two digits of
    // hundredths.
    EXPECT_EQ(ticks.front().time, 8450000);
    EXPECT_EQ(ticks.back().time, 13450000);
    int onePoint = 0, smallLots = 0, blocks = 0;
    for (size_t i = 0; i < ticks.size(); ++i) {
      const Tick& t = ticks[i];
      if (i > 0) {
        ASSERT_LE(ticks[i - 1].time, t.time);
      }
      ASSERT_LT(t.bid, t.ask);
      ASSERT_GE(t.bid, day.LimitDown());
      ASSERT_LE(t.ask, day.LimitUp());
      ASSERT_TRUE(t.price >= t.bid && t.price <= t.ask);
      ASSERT_GT(t.volume, 0);
      // Counts one-point spreads, small lots of at most 5 and blocks of at least 20. At least 85 %
      // and 90 % of ticks must fall in the first two groups, and at least one block must appear.
      onePoint += t.ask - t.bid == 1;
      smallLots += t.volume <= 5;
      blocks += t.volume >= 20;
    }
    EXPECT_GT(onePoint, ticks.size() * 0.85);
    EXPECT_GT(smallLots, ticks.size() * 0.9);
    EXPECT_GT(blocks, 0);
  }
}

TEST(MarketModel, VolumeIsUShapedWithBursts) {
  const GeneratedDay& day = DayOf(Pattern::Random);
  double open = 0, close = 0, noon = 0;
  std::map<int, int> perSecond;
  for (const Tick& t : day.ticks) {
    // Dividing by 100 drops the hundredths. The open window is 08:45 to 09:15 (30 minutes), the
    // close window 13:15 to 13:45 (30 minutes) and the noon window 11:00 to 12:00 (60 minutes).
    const int s = Seconds(t.time / 100);
    if (s < Seconds(91500)) open += t.volume;
    if (s >= Seconds(131500) && s < Seconds(134500)) close += t.volume;
    if (s >= Seconds(110000) && s < Seconds(120000)) noon += t.volume;
    ++perSecond[s];
  }
  // Per-minute volume at the open and at the close must each be at least twice the per-minute
  // volume at noon.
  EXPECT_GE(open / 30, 2 * noon / 60);
  EXPECT_GE(close / 30, 2 * noon / 60);
  // The busiest single second must hold at least 4 ticks, which only happens when trades arrive in
  // bursts.
  const int busiest = std::max_element(perSecond.begin(), perSecond.end(), [](auto& a, auto& b) {
                        return a.second < b.second;
                      })->second;
  EXPECT_GE(busiest, 4);
}

TEST(MarketModel, IndexAndSectorsFollowTheFutures) {
  const GeneratedDay& day = DayOf(Pattern::Rising);
  // 09:00:00 to 13:30:00 is 16200 s, giving 16200 / 5 = 3240 steps plus the first record, which
  // makes 3241.
  ASSERT_EQ(day.index.size(), 3241u);  // 09:00:00 to 13:30:00 every 5 s
  EXPECT_EQ(day.index.front().time, 90000);
  EXPECT_EQ(day.index.back().time, 133000);
  size_t within = 0, tick = 0;
  for (size_t i = 0; i < day.index.size(); ++i) {
    const IndexRecord& r = day.index[i];
    if (i > 0) {
      const IndexRecord& p = day.index[i - 1];
      EXPECT_EQ(Seconds(r.time) - Seconds(p.time), 5);
      // Every cumulative counter of an index record must be no lower than the one before it.
      for (double IndexRecord::*f :
           {&IndexRecord::buyCount, &IndexRecord::buyQuantity, &IndexRecord::sellCount,
            &IndexRecord::sellQuantity, &IndexRecord::tradeCount, &IndexRecord::tradeQuantity,
            &IndexRecord::tradeValue})
        ASSERT_GE(r.*f, p.*f);
    }
    while (tick + 1 < day.ticks.size() && day.ticks[tick + 1].time / 100 <= r.time) ++tick;
    // The cursor has moved to the last tick at or before the record's second. A record counts when
    // that tick's price lies within 60 points of the index value, and 95 % of records must do so.
    within += std::abs(day.ticks[tick].price - r.value) <= 60;
  }
  EXPECT_GT(within, day.index.size() * 0.95);
  // Both sectors move with the index over the day.
  const double indexMove = day.index.back().value - day.index.front().value;
  const double eMove = day.electronic.back().value - day.electronic.front().value;
  const double fMove = day.financial.back().value - day.financial.front().value;
  // A positive product means the sector moved in the same direction as the index from the first
  // record to the last.
  EXPECT_GT(indexMove * eMove, 0);
  EXPECT_GT(indexMove * fMove, 0);
}

// This 2010 day has minute records: 09:00 to 13:30 is 270 minutes, giving 271 records stamped HHMM
// (900 to 1330).
TEST(MarketModel, OlderDaysHaveOneIndexRecordPerMinute) {
  MarketModel model(3);
  const GeneratedDay day = model.Generate({2010, 12, 31}, std::nullopt);
  EXPECT_FALSE(day.fineIndexData);
  ASSERT_EQ(day.index.size(), 271u);
  EXPECT_EQ(day.index.front().time, 900);
  EXPECT_EQ(day.index.back().time, 1330);
}

// Each stock's limits must sit 10 % either side of its reference, give or take 0.01. totalVolume
// must equal the running sum of volumes, and at least one quote over all stocks must have an empty
// bid or ask.
TEST(MarketModel, TwentyStocksWithLimitsAndMissingQuotes) {
  const GeneratedDay& day = DayOf(Pattern::Falling);
  ASSERT_EQ(day.stocks.size(), 20u);
  int zeroSides = 0;
  for (const StockDay& s : day.stocks) {
    EXPECT_FALSE(s.name.empty());
    EXPECT_NEAR(s.limitUp / s.reference, 1.1, 0.01) << s.code;
    EXPECT_NEAR(s.limitDown / s.reference, 0.9, 0.01) << s.code;
    ASSERT_FALSE(s.quotes.empty());
    int total = 0;
    for (const StockQuote& q : s.quotes) {
      total += q.volume;
      EXPECT_EQ(q.totalVolume, total);
      EXPECT_TRUE(q.price >= s.limitDown - 1e-9 && q.price <= s.limitUp + 1e-9);
      zeroSides += q.bid == 0 || q.ask == 0;
    }
  }
  EXPECT_GT(zeroSides, 0);
}

// Each pattern is generated with seeds 1 to 20 and must pass both its own bar-shape test and
// ClassifyDay.
TEST(MarketModel, PatternsAreRecognisable) {
  struct Case {
    Pattern pattern;
    bool (*holds)(const GeneratedDay&);
  };
  const Case cases[] = {
      {Pattern::Rising,
       [](const GeneratedDay& d) {
         // Rising means the close-minus-open body is more than half of the high-low range.
         return d.bar.close - d.bar.open > 0.5 * (d.bar.high - d.bar.low);
       }},
      {Pattern::Falling,
       [](const GeneratedDay& d) {
         return d.bar.open - d.bar.close > 0.5 * (d.bar.high - d.bar.low);
       }},
      {Pattern::Oscillating,
       [](const GeneratedDay& d) {
         // Oscillating means the body is under 0.3 of the range, while the range itself exceeds
         // the reference divided by 200, i.e. 0.5 %.
         return std::abs(d.bar.close - d.bar.open) < 0.3 * (d.bar.high - d.bar.low) &&
                d.bar.high - d.bar.low > d.futuresReference / 200;
       }},
      {Pattern::LongSqueeze,
       [](const GeneratedDay& d) {
         // A long squeeze first reaches more than 30 points above the open and then closes below
         // the open.
         return d.bar.high > d.bar.open + 30 && d.bar.close < d.bar.open;
       }},
      {Pattern::ShortSqueeze,
       [](const GeneratedDay& d) {
         return d.bar.low < d.bar.open - 30 && d.bar.close > d.bar.open;
       }},
  };
  for (const Case& c : cases) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
      MarketModel model(seed);
      const GeneratedDay day = model.Generate({2014, 3, 3}, c.pattern);
      EXPECT_TRUE(c.holds(day)) << PatternName(c.pattern) << " seed " << seed;
      EXPECT_EQ(ClassifyDay(day), c.pattern) << PatternName(c.pattern) << " seed " << seed;
    }
  }
}

// Both days come from one model instance, which carries the close of the first day into the
// second.
TEST(MarketModel, EachDayStartsFromThePreviousClose) {
  MarketModel model(9);
  const GeneratedDay first = model.Generate({2013, 5, 6}, std::nullopt);
  const GeneratedDay second = model.Generate({2013, 5, 7}, std::nullopt);
  EXPECT_EQ(second.futuresReference, first.bar.close);
  // The index reference is the previous last index value rounded to hundredths, e.g. 7912.347
  // becomes 7912.35.
  EXPECT_DOUBLE_EQ(second.indexReference, std::round(first.index.back().value * 100) / 100);
  EXPECT_EQ(second.stocks[0].reference, first.stocks[0].quotes.back().price);
  // The history holds at least 120 days and ends with the previous day's date, with an earlier
  // date before it.
  ASSERT_GE(second.history.size(), 120u);
  EXPECT_EQ(second.history.back().date, 20130506);
  EXPECT_LT(second.history[second.history.size() - 2].date, 20130506);
}

// The notes start at the 08:45:00 open in HHMMSS form, never go back in time, and at least one of
// them quotes the day's high.
TEST(TrainingNotes, FollowTheDayInTimeOrder) {
  const GeneratedDay& day = DayOf(Pattern::LongSqueeze);
  const auto notes = WriteTrainingNotes(day);
  ASSERT_GE(notes.size(), 5u);
  EXPECT_EQ(notes.front().time, 84500);
  for (size_t i = 1; i < notes.size(); ++i) EXPECT_LE(notes[i - 1].time, notes[i].time);
  bool mentionsHigh = false;
  for (const auto& n : notes)
    mentionsHigh |= n.text.find(std::to_string(day.bar.high)) != std::string::npos;
  EXPECT_TRUE(mentionsHigh);
  // A note becomes "[#] " plus a six-digit, zero-padded time, then each of its text lines ending
  // in CRLF, then "[#END]".
  const std::string file = FormatTrainingNotes({{93055, "第一行\n第二行"}});
  EXPECT_EQ(file, "[#] 093055\r\n第一行\r\n第二行\r\n[#END]\r\n");
}

}  // namespace
}  // namespace kestrel::daygen
