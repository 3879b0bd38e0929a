#pragma once

#include "tradingday/TradingDay.h"

namespace kestrel::test {

// A loaded day's references for chart tests (futures 8000, index 7990,
// electronic 300, financial 700) and the ranges a load gives them.
inline void SetChartReferences(TradingDay& d) {
  d.dayLoaded = true;
  d.futuresReference = 8000;
  d.indexReference = 7990;
  d.electronicReference = 300;
  d.financialReference = 700;
  d.limitUp = 8800;
  d.limitDown = 7200;
  d.openPrice = 8000;
  d.futuresTop = 8060;
  d.futuresBottom = 7940;
  d.indexTop = 7990 + 60;
  d.indexBottom = 7990 - 60;
  d.electronicTop = 301;
  d.electronicBottom = 299;
  d.financialTop = 704;
  d.financialBottom = 696;
}

}  // namespace kestrel::test
