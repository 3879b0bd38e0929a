/*
 * Holds the order-number counter, list resets and small helpers over the order lists. ClearLists
 * bumps each list version, which invalidates any cached bound keyed to the old version.
 */
#include "trading/TradeState.h"

#include <cstdio>
#include <limits>

namespace kestrel {

std::string TradeState::TakeOrderNo() {
  char text[16];
  // "%04d" pads to at least four digits: 12 gives "0012" and 12345 gives "12345". Sixteen bytes
  // hold any int32.
  std::snprintf(text, sizeof text, "%04d", nextOrderNo);
  // At the int32 maximum the counter stops advancing, so later calls repeat that number instead of
  // overflowing.
  if (nextOrderNo < std::numeric_limits<int32_t>::max()) ++nextOrderNo;
  return text;
}

void TradeState::ClearLists() {
  PendingOrders.clear();
  ++pendingVersion;
  TriggerOrders.clear();
  ++triggerVersion;
  LongPositions.clear();
  ShortPositions.clear();
  DealRecords.clear();
  ++dealVersion;
  quietQuote.reset();
}

int32_t SumQty(const std::vector<_Orders>& list, int32_t side) {
  int64_t sum = 0;
  for (const _Orders& o : list)
    if (o.side == side) sum += o.qty;
  return Saturate32(sum);
}

bool IsBuySide(int32_t side) {
  return side == kSideBuy || side == kSideBuyTrigger;
}

bool IsMarketPrice(int32_t price) {
  return price == kMarketBuyPrice || price == kMarketSellPrice;
}

const char* SideText(int32_t side) {
  return IsBuySide(side) ? "買進" : "賣出";
}

std::string IntText(int64_t value) {
  return std::to_string(Saturate32(value));
}

}  // namespace kestrel
