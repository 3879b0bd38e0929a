/*
 * Measures a day of futures ticks and checks the figures against target ranges. MeasureDay counts
 * trades, lots, price-change sizes and one-point quotes, and derives the range, the close move,
 * the kurtosis of 1-minute returns and the volume of three stretches of the session. FactValues
 * turns these into twelve figures in FactRanges() order, and SetFactValues does the same for
 * several days pooled. FactsReport prints both and flags figures outside their day or set ranges;
 * MeasureDayArchive reads an archive's FTX.DAT and OPEN.DAT to feed MeasureDay.
 */
#include "DayFacts.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <optional>

#include "common/Decimal.h"
#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayMembers.h"
#include "tradingday/Scramble.h"
#include "tradingday/ZipReader.h"

namespace kestrel::daygen {

namespace {

// Drops the hundredths and counts seconds from 08:45:00, which is 31500 seconds after midnight.
// For example, 9000000 (09:00:00.00) gives 32400 - 31500 = 900.
int SecondsAfterOpen(int32_t hhmmsscc) {
  const int32_t t = hhmmsscc / 100;
  return t / 10000 * 3600 + t / 100 % 100 * 60 + t % 100 - 31500;
}

// Lots per minute of the ticks in session minutes [from, to]; the closing tick
// at 13:45:00 counts in the last minute.
double VolumePerMinute(const std::vector<Tick>& ticks, int from, int to) {
  int64_t lots = 0;
  for (const Tick& t : ticks) {
    // The clamp puts the closing tick at 13:45:00 (minute 300) into minute 299. Ticks before 08:45
    // give a negative minute and fall outside every stretch measured here.
    const int minute = std::min(SecondsAfterOpen(t.time) / 60, 299);
    if (minute >= from && minute <= to) lots += t.volume;
  }
  // The divisor is the number of minutes in the stretch, whether or not each minute had trades.
  return static_cast<double>(lots) / (to - from + 1);
}

double Share(int64_t part, int64_t whole) {
  // Returns a percentage of `whole`, or 0 when `whole` is empty instead of dividing by zero.
  return whole > 0 ? 100.0 * part / whole : 0;
}

}  // namespace

double Kurtosis(const std::vector<double>& values) {
  // Uses population moments without the excess correction, so a normal series gives about 3.
  if (values.size() < 4) return 0;
  double mean = 0;
  for (double v : values) mean += v;
  mean /= values.size();
  double m2 = 0, m4 = 0;
  for (double v : values) {
    const double d = (v - mean) * (v - mean);
    m2 += d;
    m4 += d * d;
  }
  m2 /= values.size();
  m4 /= values.size();
  // A constant series has m2 == 0 and gives 0.
  return m2 > 0 ? m4 / (m2 * m2) : 0;
}

DayFacts MeasureDay(const std::vector<Tick>& ticks, int32_t reference) {
  DayFacts f;
  // With no ticks or a non-positive reference, every fact stays zero and the date stays empty.
  if (ticks.empty() || reference <= 0) return f;
  int32_t high = ticks.front().price, low = high;
  for (size_t i = 0; i < ticks.size(); ++i) {
    const Tick& t = ticks[i];
    ++f.trades;
    f.lots += t.volume;
    // Counts the quote of every trade, the first included; the comparison adds 0 or 1.
    f.onePointQuotes += t.ask - t.bid == 1;
    high = std::max(high, t.price);
    low = std::min(low, t.price);
    // Change sizes are counted from the second trade on and capped at bucket 3, so a 5-point jump
    // counts as 3+.
    if (i > 0) ++f.changes[std::min(3, std::abs(t.price - ticks[i - 1].price))];
  }
  // Both figures are fractions of the reference: a 282-point range on 17300 gives about 0.0163.
  f.range = static_cast<double>(high - low) / reference;
  f.move = static_cast<double>(ticks.back().price) / reference - 1;

  std::vector<double> returns;
  const std::vector<MinuteBar> bars = MinuteBars(ticks, 1);
  for (size_t i = 1; i < bars.size(); ++i)
    returns.push_back(std::log(static_cast<double>(bars[i].close) / bars[i - 1].close));
  f.kurtosis = Kurtosis(returns);

  // Session minutes 0-29 are 08:45 to 09:14, minutes 135-224 are 11:00 to 12:29, and minutes
  // 270-299 run from 13:15 to the close.
  f.openVolume = VolumePerMinute(ticks, 0, 29);
  f.middayVolume = VolumePerMinute(ticks, 135, 224);
  f.closeVolume = VolumePerMinute(ticks, 270, 299);
  return f;
}

// Each entry is name, real figure, day low, day high, set low and set high. The order must match
// FactValues and the report's column titles.
const std::vector<FactRange>& FactRanges() {
  // Chosen around a real front-month day (72,940 trades, 108,582 lots, a range
  // of 282 points on 17,300) and the published daily ranges and moves of
  // others: a day may stray further than the set's pooled figure.
  static const std::vector<FactRange> kRanges = {
      {"price change 0 points %", "64", 50, 80, 55, 75},
      {"price change 1 point %", "30", 17, 42, 22, 38},
      {"price change 2 points %", "7", 1.5, 12, 3, 11},
      {"price change 3+ points %", "0.5", 0, 2.5, 0, 1.5},
      {"lots per trade", "1.5", 1.2, 2.0, 1.3, 1.8},
      {"trades per day", "72940", 30000, 130000, 40000, 110000},
      {"day range % of price", "0.8-2", 0.4, 2.6, 0.7, 1.6},
      {"1-minute return kurtosis", "7.4", 4, 60, 5, 20},
      {"one-point spread %", "100", 85, 100, 88, 100},
      {"open / midday volume", "U", 1.3, 8, 1.5, 6},
      {"close / midday volume", "U", 1.1, 8, 1.3, 6},
      {"|daily move| %", "~1", 0, 3.5, 0.4, 1.6},
  };
  return kRanges;
}

std::vector<double> FactValues(const DayFacts& f) {
  const int64_t moves = f.changes[0] + f.changes[1] + f.changes[2] + f.changes[3];
  // A day with no midday trading divides by 1 instead of 0, so its open and close ratios become
  // plain lots per minute.
  const double midday = f.middayVolume > 0 ? f.middayVolume : 1;
  return {Share(f.changes[0], moves),
          Share(f.changes[1], moves),
          Share(f.changes[2], moves),
          Share(f.changes[3], moves),
          f.trades > 0 ? static_cast<double>(f.lots) / f.trades : 0,
          static_cast<double>(f.trades),
          100 * f.range,
          f.kurtosis,
          Share(f.onePointQuotes, f.trades),
          f.openVolume / midday,
          f.closeVolume / midday,
          100 * std::abs(f.move)};
}

std::vector<double> SetFactValues(const std::vector<DayFacts>& days) {
  // Counts are summed, so the set's shares and its lots per trade weigh each day by its trades.
  // The volume ratios become ratios of summed lots per minute.
  DayFacts pooled;
  double range = 0, kurtosis = 0, move = 0;
  for (const DayFacts& d : days) {
    pooled.trades += d.trades;
    pooled.lots += d.lots;
    pooled.onePointQuotes += d.onePointQuotes;
    for (int i = 0; i < 4; ++i) pooled.changes[i] += d.changes[i];
    pooled.openVolume += d.openVolume;
    pooled.middayVolume += d.middayVolume;
    pooled.closeVolume += d.closeVolume;
    range += d.range;
    kurtosis += d.kurtosis;
    move += std::abs(d.move);
  }
  // Range, kurtosis and absolute move are averaged over the days; an empty set divides by 1.
  const double n = days.empty() ? 1 : static_cast<double>(days.size());
  pooled.range = range / n;
  pooled.kurtosis = kurtosis / n;
  pooled.move = move / n;
  std::vector<double> values = FactValues(pooled);
  // The pooled trade count is the sum over all days, so the trades figure is replaced by its mean
  // per day.
  values[5] = pooled.trades / n;  // trades per day, not in all
  return values;
}

std::string FactsReport(const std::vector<DayFacts>& days, bool* failed) {
  const std::vector<FactRange>& ranges = FactRanges();
  static const char* kColumns[] = {"0pt%",   "1pt%", "2pt%", "3+pt%", "lots",  "trades",
                                   "range%", "kurt", "1sp%", "open",  "close", "move%"};
  std::string out;
  char buf[256];
  out += "date        ";
  for (const char* c : kColumns) {
    std::snprintf(buf, sizeof buf, "%8s", c);
    out += buf;
  }
  out += "\n";
  *failed = days.empty();
  for (const DayFacts& d : days) {
    const std::vector<double> v = FactValues(d);
    std::snprintf(buf, sizeof buf, "%-12s", d.date.c_str());
    out += buf;
    for (size_t i = 0; i < v.size(); ++i) {
      // The range test is negated so that a NaN figure also counts as out of range.
      const bool bad = !(v[i] >= ranges[i].dayLow && v[i] <= ranges[i].dayHigh);
      *failed = *failed || bad;
      // The trades column is a whole count and prints without decimals. A '!' follows each figure
      // outside the day range.
      std::snprintf(buf, sizeof buf, i == 5 ? "%7.0f%c" : "%7.2f%c", v[i], bad ? '!' : ' ');
      out += buf;
    }
    out += "\n";
  }
  std::snprintf(buf, sizeof buf,
                "\nset of %zu day(s)             value   set range        day range     real\n",
                days.size());
  out += buf;
  // The set rows are checked against the set bounds, which for every fact are within the day
  // bounds and mostly narrower.
  const std::vector<double> v = SetFactValues(days);
  for (size_t i = 0; i < v.size(); ++i) {
    const FactRange& r = ranges[i];
    const bool bad = !(v[i] >= r.setLow && v[i] <= r.setHigh);
    *failed = *failed || bad;
    std::snprintf(buf, sizeof buf, "%-26s %9.2f   %-7g - %-7g  %-6g - %-7g %s%s\n", r.name, v[i],
                  r.setLow, r.setHigh, r.dayLow, r.dayHigh, r.real, bad ? "   OUT OF RANGE" : "");
    out += buf;
  }
  out += *failed ? "some facts are out of range (marked !)\n" : "every fact is in range\n";
  return out;
}

std::string MeasureDayArchive(const std::string& path, DayFacts* facts) {
  namespace fs = std::filesystem;
  const std::string name = fs::path(path).filename().string();
  int year = 0, month = 0, day = 0;
  char tail = 0;
  // The last character is read with %c and checked, because sscanf's return count does not confirm
  // literal text after the last conversion.
  if (std::sscanf(name.c_str(), "TICK_%4d_%2d_%2d.zi%c", &year, &month, &day, &tail) != 4 ||
      tail != 'p' || year < 1000)
    return "not a day archive name (TICK_YYYY_MM_DD.zip): " + path;
  auto bytes = ReadWholeFile(path);
  if (!bytes) return "cannot read " + path;
  // The whole file is descrambled before it can be opened as a zip, and some members inside are
  // descrambled again on their own.
  Descramble(*bytes);
  ZipReader zip;
  if (!zip.Open(std::move(*bytes))) return "not a day archive: " + path;
  std::optional<std::string> ticksMember, openMember;
  zip.ForEachMember(
      [&](const std::string& member, std::optional<std::string> data) {
        // A member with no data is skipped and the walk goes on; a member still missing is
        // reported after the walk.
        if (!data) return true;
        if (ArchiveWriter::IsScrambledDayMember(member)) Descramble(*data);
        (member == "FTX.DAT" ? ticksMember : openMember) = std::move(*data);
        return true;
      },
      [](const std::string& member) { return member == "FTX.DAT" || member == "OPEN.DAT"; });
  if (!ticksMember || !openMember) return "no readable FTX.DAT or OPEN.DAT in " + path;
  const int32_t reference = day_members::ParseOpenValues(*openMember).futuresReference;
  // The range and move figures are fractions of the reference, so a day without one cannot be
  // measured.
  if (reference <= 0) return "no futures reference in OPEN.DAT of " + path;

  std::vector<Tick> ticks;
  for (const std::string& line : day_members::ReadTickLines(*ticksMember)) {
    const std::vector<std::string_view> f = day_members::SplitFields(line);
    if (f.size() < 5) return "bad tick line '" + line + "' in " + path;
    // The fields come in the order FTX.DAT lines are written: time, bid, ask, price, volume.
    ticks.push_back({ParseDecimal(f[0]), ParseDecimal(f[1]), ParseDecimal(f[2]), ParseDecimal(f[3]),
                     ParseDecimal(f[4])});
  }
  if (ticks.empty()) return "no trades in " + path;
  *facts = MeasureDay(ticks, reference);
  char date[16];
  // The date comes from the archive's name, not from its contents.
  std::snprintf(date, sizeof date, "%04d-%02d-%02d", year, month, day);
  facts->date = date;
  return {};
}

}  // namespace kestrel::daygen
