#pragma once

#include <cstdint>
#include <string>

#include "trading/OrderEntry.h"

namespace kestrel {

// What the order panels ask of the trainer: every button and ladder click ends
// here, in the core's entry and cancel rules. A refusal has been shown to the
// user (a modal box) by the time a call returns; the panel only applies
// `resetLotsBox` to its own lots box. Sides are 1 (buy) and 2 (sell). A call
// while the replay is busy (fast playback, a rewind) places nothing. UI thread
// only.
class TradeDesk {
 public:
  virtual ~TradeDesk() = default;

  // Simple panel "送單" and the market buttons of the simple and easy panels,
  // with the simple panel's boxes.
  virtual EntryResult SimpleLimit(int32_t side, const std::string& priceText,
                                  const std::string& lotsText, const std::string& productText) = 0;
  virtual EntryResult SimpleMarket(int32_t side, const std::string& lotsText,
                                   const std::string& productText) = 0;

  // The ladder panel, with its lots box.
  virtual EntryResult FastMarket(int32_t side, const std::string& lotsText) = 0;
  virtual EntryResult LadderLimit(int32_t side, int32_t price, const std::string& lotsText) = 0;
  virtual EntryResult LadderTrigger(int32_t side, int32_t price, const std::string& lotsText) = 0;
  virtual void CancelSide(int32_t side) = 0;
  virtual void CancelAtPrice(int32_t side, int32_t price) = 0;
  virtual void CancelTriggersAtPrice(int32_t side, int32_t price) = 0;
};

}  // namespace kestrel
