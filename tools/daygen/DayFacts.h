#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "MarketModel.h"

namespace kestrel::daygen {

// The figures that tell whether a day's futures trade like a real one.
struct DayFacts {
  std::string date;  // YYYY-MM-DD
  int64_t trades = 0, lots = 0;
  std::array<int64_t, 4> changes{};  // trade-to-trade moves of 0, 1, 2, 3+ points
  int64_t onePointQuotes = 0;        // trades quoted with a one-point spread
  double range = 0;                  // (high - low) / reference
  double kurtosis = 0;               // of the 1-minute returns (3 for a normal)
  // Lots per minute in the first half hour, 11:00 to 12:30 and the last half hour.
  double openVolume = 0, middayVolume = 0, closeVolume = 0;
  double move = 0;  // close / reference - 1
};

// Measures one day from its ticks and the previous close; nullopt-like empty
// facts (no trades) for a day without ticks.
DayFacts MeasureDay(const std::vector<Tick>& ticks, int32_t reference);

// Kurtosis m4 / m2² of a series; 0 when it has fewer than four values or no spread.
double Kurtosis(const std::vector<double>& values);

// One checked fact: its target ranges for a single day and for the whole set
// (the set's figure pools the days or averages them).
struct FactRange {
  const char* name;
  const char* real;  // the figure of the real day the ranges were chosen from
  double dayLow, dayHigh, setLow, setHigh;
};
const std::vector<FactRange>& FactRanges();

// The facts' values in FactRanges() order, for one day or for a set of days.
std::vector<double> FactValues(const DayFacts& day);
std::vector<double> SetFactValues(const std::vector<DayFacts>& days);

// The report of `kestrel-daygen check`: a row per day, then the set beside the
// targets. Sets `*failed` when any figure is out of its range.
std::string FactsReport(const std::vector<DayFacts>& days, bool* failed);

// Reads a day archive (TICK_YYYY_MM_DD.zip) and measures it; an error text when
// it cannot.
std::string MeasureDayArchive(const std::string& path, DayFacts* facts);

}  // namespace kestrel::daygen
