#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "common/Rand15.h"
#include "panels/BookPanel.h"

namespace kestrel {

// The ladder's columns, left to right.
enum LadderColumn : int32_t {
  kLadderBuyTrigger,
  kLadderBuyCancel,
  kLadderPendingBuy,
  kLadderBid,
  kLadderPrice,
  kLadderAsk,
  kLadderPendingSell,
  kLadderSellCancel,
  kLadderSellTrigger,
  kLadderColumns
};

// Told what changed, after the change.
class LadderObserver {
 public:
  virtual ~LadderObserver() = default;
  // New rows (a day loaded or opened) are about to come, and have come: every
  // cell empty, the lots box to "1".
  virtual void LadderRebuilding() {}
  virtual void LadderRebuilt() {}
  // Cells of rows first..last (inclusive) changed.
  virtual void LadderRowsChanged(int32_t /*first*/, int32_t /*last*/) {}
  // The pending counts of the panel's two boxes changed.
  virtual void LadderCountsChanged() {}
};

// The quote a generated book is made from.
struct LadderQuote {
  int32_t last = 0;
  int32_t bid = 0;
  int32_t ask = 0;
  int32_t speed = 1;
  int32_t stepInner = 0;  // volume traded at or below the bid this heartbeat
  int32_t stepOuter = 0;  // ... at or above the ask
};

// The price ladder's content: one row per index point from `limitUp` (row 0)
// down to `limitDown`, with the user's pending and trigger lots and the book
// sizes beside each price, and the row of the last trade marked. Every price
// is checked against the rows: one off the ladder (a "--" book, a price of 0,
// a day without a reference) changes nothing. Not thread-safe (UI thread).
class PriceLadder {
 public:
  void SetObserver(LadderObserver* observer) { observer_ = observer; }

  // Empty rows from `top` down to `bottom`; none when the range is not a
  // sane one (a day with no reference). Forgets the marker and the quote,
  // empties the count boxes.
  void Rebuild(int32_t top, int32_t bottom);

  int32_t RowCount() const { return static_cast<int32_t>(rows_.size()); }
  int32_t Top() const { return top_; }
  int32_t Bottom() const { return top_ - RowCount() + 1; }
  // -1 for a price with no row.
  int32_t RowOf(int32_t price) const;
  int32_t PriceOf(int32_t row) const { return top_ - row; }

  // The number in a cell (0 when empty; the price in the price column).
  int32_t Cell(int32_t row, int32_t column) const;
  // As shown: "" for an empty cell, "-" in the delete columns, else "%d".
  std::string CellText(int32_t row, int32_t column) const;
  // The row of the last trade, -1 when none is marked.
  int32_t MarkerRow() const { return marker_; }

  // Effects of the order rules; side 1 is the buy columns, 2 the sell ones.
  // A cell brought to 0 shows empty.
  void AddPending(int32_t side, int32_t price, int32_t lots);
  void AddTrigger(int32_t side, int32_t price, int32_t lots);
  void ClearPendingCell(int32_t side, int32_t price);
  void ClearTriggerCell(int32_t side, int32_t price);
  void ClearPendingColumn(int32_t side);
  void ClearTriggerColumn(int32_t side);
  void SetPendingCounts(int32_t buyQty, int32_t sellQty);
  const std::string& BuyCountText() const { return buyCount_; }
  const std::string& SellCountText() const { return sellCount_; }

  // The recorded book: the sizes around the previous best prices cleared,
  // the snapshot's written. True when the last price moved since the
  // previous refresh (the marker has followed it).
  bool ShowRealBook(const BookSnapshot& book, int32_t last);
  // A book made up from the quote with `random`, for days without one or
  // from speed 16 on. True when the last price moved.
  bool ShowGeneratedBook(const LadderQuote& quote, Rand15& random);
  // Marks the row of `last` (none when it has no row).
  void MoveMarker(int32_t last);

 private:
  // Per row: buy trigger, pending buy, bid size, ask size, pending sell,
  // sell trigger.
  using Row = std::array<int32_t, 6>;
  static int32_t Slot(int32_t column);
  static int32_t PendingColumn(int32_t side);
  static int32_t TriggerColumn(int32_t side);

  void Add(int32_t column, int32_t price, int32_t lots);
  void SetCell(int32_t row, int32_t column, int32_t value);
  void ClearColumn(int32_t column);
  void ClearRows(int32_t column, int32_t first, int32_t last);
  void WriteRealBook(const BookSnapshot& book);
  bool WriteGeneratedBook(const LadderQuote& quote, Rand15& random);
  void Touch(int32_t row);
  void Flush();

  std::vector<Row> rows_;
  int32_t top_ = 0;
  int32_t marker_ = -1;
  // What the previous refresh showed.
  int32_t last_ = 0;
  int32_t bid_ = 0;
  int32_t ask_ = 0;
  BookSnapshot book_{};  // the recorded line shown: the same one again changes nothing
  std::string buyCount_, sellCount_;
  // Rows changed since the observer was last told.
  int32_t dirtyFirst_ = -1, dirtyLast_ = -1;
  int32_t batch_ = 0;
  LadderObserver* observer_ = nullptr;
};

// r(a, w): a + random / 32767 * w, cut to a whole number, from a to a + w.
int32_t LadderRandom(Rand15& random, int32_t a, int32_t w);

// Rows of the list that fit on either side of the centre row.
int32_t LadderHalfRows(int32_t listHeight, int32_t rowHeight);

// The two rows to scroll into view, in order, to bring the row of `last`
// near the middle; nothing when `last` has no row.
struct LadderScroll {
  int32_t first = 0;
  int32_t second = 0;
};
std::optional<LadderScroll> LadderRecentreRows(const PriceLadder& ladder, int32_t last,
                                               int32_t halfRows);

// Column widths for a list `width` wide less its scroll bar and 5 pixels.
int32_t LadderColumnWidth(int32_t column, int32_t width);

// What a click on a ladder column does.
enum class LadderAction { None, PlaceTrigger, CancelAtPrice, PlaceLimit, CancelTriggers, Recentre };
struct LadderClick {
  LadderAction action = LadderAction::None;
  int32_t side = 0;  // 1 buy, 2 sell
};
LadderClick LadderClickOf(int32_t column, bool rightButton);

}  // namespace kestrel
