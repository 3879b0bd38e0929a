#pragma once

#include <benchmark/benchmark.h>
#include <QApplication>

#include <cstdio>
#include <vector>

#include "trading/TradeState.h"

namespace kestrel::bench {

// `count` deals spread over the day from 09:00, every 81 seconds, buys and
// sells in turn: what a busy trader's deal marks cost.
inline std::vector<_Orders> SpreadDeals(int count) {
  std::vector<_Orders> deals;
  for (int i = 0; i < count; ++i) {
    _Orders deal;
    const int second = 9 * 3600 + i * 81;
    char time[16];
    std::snprintf(time, sizeof time, "%02d:%02d:%02d", second / 3600, second / 60 % 60,
                  second % 60);
    deal.fillTime = time;
    deal.side = i % 2 == 0 ? kSideBuy : kSideSell;
    deal.qty = 1 + i % 3;
    deals.push_back(deal);
  }
  return deals;
}

// The main of a Google Benchmark program that paints: offscreen unless
// QT_QPA_PLATFORM says otherwise.
inline int RunGuiBenchmarks(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}

}  // namespace kestrel::bench
