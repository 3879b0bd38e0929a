#pragma once

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "ChartReferences.h"
#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "replay/ReplayClock.h"
#include "tradingday/TradingDay.h"

namespace kestrel::test {

inline std::string TimeText(int32_t secondsOfDay, const char* hundredths = "00") {
  char text[16];
  std::snprintf(text, sizeof text, "%02d%02d%02d%s", secondsOfDay / 3600, secondsOfDay / 60 % 60,
                secondsOfDay % 60, hundredths);
  return text;
}

// A loaded day small enough to picture quickly: a futures tick every 2 s from
// 08:45 to 10:30 that stays within 40 points of the reference 8000 (so the
// scales keep their minimum), index entries every 5 s from 09:00 within 40
// points of 7990 with small amounts, and two stocks.
inline std::unique_ptr<TradingDay> SmallChartDay() {
  auto d = std::make_unique<TradingDay>();
  d->dateText = "2013-05-06";
  d->dateKey = "2013_05_06";
  d->fineIndexData = true;
  d->indexLimit = TradingDay::kIndexCapacity;
  SetChartReferences(*d);
  const int32_t open = 8 * 3600 + 45 * 60;
  for (int32_t i = 0; i < 3150; ++i) {
    const int32_t price = 8000 + static_cast<int32_t>(std::lround(30 * std::sin(i / 60.0))) + i % 3;
    char line[64];
    std::snprintf(line, sizeof line, "%s,%d,%d,%d,%d", TimeText(open + 2 * i, "10").c_str(),
                  price - 1, price, price, 1 + i % 4);
    d->tickLines.push_back(line);
  }
  float value = 7990;
  for (int32_t i = 0; i < 1080; ++i) {
    _IndexRecord& r = d->indexRecords[static_cast<size_t>(i)];
    r.time = TimeText(9 * 3600 + 5 * i);
    value = 7990 + static_cast<float>(std::lround(35 * std::sin(i / 50.0)));
    r.value = value;
    r.tradeValue = static_cast<float>(10 * (i + 1));
    d->electronicRecords[static_cast<size_t>(i)] = {r.time, 300 + 0.5f * std::sin(i / 30.0f)};
    d->financialRecords[static_cast<size_t>(i)] = {r.time, 700 + 2 * std::sin(i / 40.0f)};
  }
  d->indexCount = d->electronicCount = d->financialCount = 1080;
  d->stockCount = 2;
  const char* codes[2] = {"2330", "2317"};
  const char* names[2] = {"台積電", "鴻海"};
  for (int32_t s = 0; s < 2; ++s) {
    _StockInfo& info = d->stocks[static_cast<size_t>(s)];
    info.code = codes[s];
    info.name = names[s];
    info.reference = 100;
    info.limitUp = 107;
    info.limitDown = 93;
    for (int32_t i = 0; i < 200; ++i) {
      char price[16];
      std::snprintf(price, sizeof price, "%.1f", 100 + 2 * std::sin(i / 9.0 + s));
      info.records.push_back({TimeText(9 * 3600 + 20 * i).substr(0, 6), price, price, price,
                              std::to_string(1 + i % 7), std::to_string(i)});
    }
  }
  return d;
}

// Beats the heartbeat of a running session every 10 ms of the manual clock
// until the simulated clock reaches `secondsOfDay` (or the session pauses).
inline void ReplayUntil(TrainerContext& ctx, ManualClock& clock, int32_t secondsOfDay) {
  while (ctx.clock.sessionRunning && !ctx.clock.sessionPaused) {
    const int64_t simulated = static_cast<int64_t>(ctx.clock.realElapsed) * SpeedOf(ctx.clock);
    if (kReplayOriginSeconds + simulated / 1000 >= secondsOfDay) break;
    clock.Advance(10);
    ctx.engine.Heartbeat();
  }
}

}  // namespace kestrel::test
