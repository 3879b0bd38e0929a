/*
 * Holds the price ladder's grid: one six-slot row per price, counted downward from top_, plus the
 * marker row, the quote last shown and coalesced change notices. Every write goes through SetCell,
 * which ignores unchanged values and rows off the ladder, and widens the dirty range through
 * Touch. While a Batch is alive, Touch only records the range; the public entry points call Flush
 * after the Batch closes, so the observer hears one LadderRowsChanged per run. Books come either
 * from a recorded snapshot or from sizes made up with Rand15. The free functions work out
 * recentring rows, column widths and what a click means.
 */
#include "panels/PriceLadder.h"

#include <algorithm>

#include "common/Decimal.h"

namespace kestrel {

namespace {

// More rows than any real day has (a reference of 65535 gives 13,107): a
// range beyond it comes from a damaged day and would only eat memory.
constexpr int32_t kMostRows = 100000;

// A run of book writes told to the observer once, at its end.
class Batch {
 public:
  // Batches can nest: Touch notifies only at depth 0, and the Batch itself never flushes, so its
  // owner must call Flush after the scope ends.
  explicit Batch(int32_t& depth) : depth_(depth) { ++depth_; }
  ~Batch() { --depth_; }
  Batch(const Batch&) = delete;
  Batch& operator=(const Batch&) = delete;

 private:
  int32_t& depth_;
};

}  // namespace

int32_t LadderRandom(Rand15& random, int32_t a, int32_t w) {
  // Next()/kMax falls between 0 and 1, and the cast cuts toward zero: with a 10, w 20 and Next()
  // at half of kMax, the result is 20.
  return static_cast<int32_t>(a + static_cast<double>(random.Next()) / Rand15::kMax * w);
}

void PriceLadder::Rebuild(int32_t top, int32_t bottom) {
  // The observer hears before the rows go and again after they are rebuilt.
  if (observer_ != nullptr) observer_->LadderRebuilding();
  rows_.clear();
  top_ = 0;
  // For example, top 110 and bottom 90 give 21 rows; any other range leaves no rows and top_ at 0,
  // so every RowOf returns -1.
  if (bottom > 0 && top >= bottom && top - bottom < kMostRows) {
    top_ = top;
    rows_.assign(static_cast<size_t>(top - bottom + 1), Row{});
  }
  marker_ = -1;
  last_ = bid_ = ask_ = 0;
  // Emptying the remembered snapshot makes the next recorded book differ from it, so that book is
  // written in full.
  book_ = {};
  buyCount_.clear();
  sellCount_.clear();
  dirtyFirst_ = dirtyLast_ = -1;
  if (observer_ != nullptr) observer_->LadderRebuilt();
}

int32_t PriceLadder::RowOf(int32_t price) const {
  // Computed in 64 bits so extreme prices cannot overflow; with top 110, price 105 is row 5.
  const int64_t row = static_cast<int64_t>(top_) - price;
  return row >= 0 && row < RowCount() ? static_cast<int32_t>(row) : -1;
}

int32_t PriceLadder::Slot(int32_t column) {
  // Only six columns have storage; the price and cancel columns return -1, so reading them gives 0
  // and writing them is ignored.
  switch (column) {
    case kLadderBuyTrigger: return 0;
    case kLadderPendingBuy: return 1;
    case kLadderBid: return 2;
    case kLadderAsk: return 3;
    case kLadderPendingSell: return 4;
    case kLadderSellTrigger: return 5;
    default: return -1;
  }
}

int32_t PriceLadder::PendingColumn(int32_t side) {
  return side == 1 ? kLadderPendingBuy : kLadderPendingSell;
}

int32_t PriceLadder::TriggerColumn(int32_t side) {
  return side == 1 ? kLadderBuyTrigger : kLadderSellTrigger;
}

int32_t PriceLadder::Cell(int32_t row, int32_t column) const {
  if (row < 0 || row >= RowCount()) return 0;
  if (column == kLadderPrice) return PriceOf(row);
  const int32_t slot = Slot(column);
  return slot < 0 ? 0 : rows_[static_cast<size_t>(row)][static_cast<size_t>(slot)];
}

std::string PriceLadder::CellText(int32_t row, int32_t column) const {
  if (row < 0 || row >= RowCount()) return {};
  if (column == kLadderBuyCancel || column == kLadderSellCancel) return "-";
  const int32_t value = Cell(row, column);
  // A 0 shows as empty, except in the price column, where it is a real price.
  return value == 0 && column != kLadderPrice ? std::string() : std::to_string(value);
}

void PriceLadder::Touch(int32_t row) {
  dirtyFirst_ = dirtyFirst_ < 0 ? row : std::min(dirtyFirst_, row);
  dirtyLast_ = std::max(dirtyLast_, row);
  if (batch_ == 0) Flush();
}

void PriceLadder::Flush() {
  if (dirtyFirst_ < 0) return;
  // The range is reset before the observer is called, so a write made from inside the callback
  // starts a new range.
  const int32_t first = dirtyFirst_, last = dirtyLast_;
  dirtyFirst_ = dirtyLast_ = -1;
  if (observer_ != nullptr) observer_->LadderRowsChanged(first, last);
}

void PriceLadder::SetCell(int32_t row, int32_t column, int32_t value) {
  const int32_t slot = Slot(column);
  if (row < 0 || row >= RowCount() || slot < 0) return;
  int32_t& cell = rows_[static_cast<size_t>(row)][static_cast<size_t>(slot)];
  // Writing the same value sends no notice.
  if (cell == value) return;
  cell = value;
  Touch(row);
}

void PriceLadder::Add(int32_t column, int32_t price, int32_t lots) {
  const int32_t row = RowOf(price);
  // A price off the ladder changes nothing.
  if (row >= 0) SetCell(row, column, Cell(row, column) + lots);
}

void PriceLadder::AddPending(int32_t side, int32_t price, int32_t lots) {
  Add(PendingColumn(side), price, lots);
}

void PriceLadder::AddTrigger(int32_t side, int32_t price, int32_t lots) {
  Add(TriggerColumn(side), price, lots);
}

void PriceLadder::ClearPendingCell(int32_t side, int32_t price) {
  SetCell(RowOf(price), PendingColumn(side), 0);
}

void PriceLadder::ClearTriggerCell(int32_t side, int32_t price) {
  SetCell(RowOf(price), TriggerColumn(side), 0);
}

void PriceLadder::ClearColumn(int32_t column) {
  // Defers the notices for every row; the callers below flush once afterwards.
  const Batch batch(batch_);
  for (int32_t row = 0; row < RowCount(); ++row) SetCell(row, column, 0);
}

void PriceLadder::ClearPendingColumn(int32_t side) {
  ClearColumn(PendingColumn(side));
  Flush();
}

void PriceLadder::ClearTriggerColumn(int32_t side) {
  ClearColumn(TriggerColumn(side));
  Flush();
}

void PriceLadder::SetPendingCounts(int32_t buyQty, int32_t sellQty) {
  std::string buy = std::to_string(buyQty), sell = std::to_string(sellQty);
  // The texts are compared, so the observer is called only when a count actually changes.
  if (buy == buyCount_ && sell == sellCount_) return;
  buyCount_ = std::move(buy);
  sellCount_ = std::move(sell);
  if (observer_ != nullptr) observer_->LadderCountsChanged();
}

void PriceLadder::ClearRows(int32_t column, int32_t first, int32_t last) {
  // The bounds are clamped to the rows, so callers can pass windows that reach past either end.
  for (int32_t row = std::max(first, 0); row <= std::min(last, RowCount() - 1); ++row)
    SetCell(row, column, 0);
}

void PriceLadder::MoveMarker(int32_t last) {
  const int32_t row = RowOf(last);
  // Covers staying on the same row, and also a move from one off-ladder price to another (-1 to
  // -1).
  if (row == marker_) return;
  const int32_t old = marker_;
  marker_ = row;
  // Both rows repaint: the old one to drop the marker and the new one to show it.
  if (old >= 0) Touch(old);
  if (row >= 0) Touch(row);
}

bool PriceLadder::ShowRealBook(const BookSnapshot& book, int32_t last) {
  bool moved = false;
  {
    const Batch batch(batch_);
    // An identical snapshot is skipped; the last price is checked on its own.
    if (book != book_) WriteRealBook(book);
    if (last != last_) {
      last_ = last;
      MoveMarker(last);
      moved = true;
    }
  }
  // Runs after the Batch scope closes, so the whole refresh reaches the observer as one range.
  Flush();
  return moved;
}

void PriceLadder::WriteRealBook(const BookSnapshot& book) {
  // The rows the previous snapshot can have written, whatever its gaps.
  if (const int32_t bidRow = RowOf(bid_); bidRow >= 0)
    ClearRows(kLadderBid, bidRow - 5, bidRow + 9);
  if (const int32_t askRow = RowOf(ask_); askRow >= 0)
    ClearRows(kLadderAsk, askRow - 8, askRow + 6);
  for (size_t level = 0; level < 5; ++level) {
    // Snapshot fields 1-5 are the bid prices, 6-10 the ask prices, 11-15 the bid sizes and 16-20
    // the ask sizes; a price with no row gives -1, which SetCell ignores.
    SetCell(RowOf(ParseDecimal(book[1 + level])), kLadderBid, ParseDecimal(book[11 + level]));
    SetCell(RowOf(ParseDecimal(book[6 + level])), kLadderAsk, ParseDecimal(book[16 + level]));
  }
  // The best prices are kept so the next snapshot knows which rows to clear.
  bid_ = ParseDecimal(book[1]);
  ask_ = ParseDecimal(book[6]);
  book_ = book;
}

bool PriceLadder::ShowGeneratedBook(const LadderQuote& quote, Rand15& random) {
  bool moved = false;
  {
    const Batch batch(batch_);
    moved = WriteGeneratedBook(quote, random);
  }
  Flush();
  return moved;
}

bool PriceLadder::WriteGeneratedBook(const LadderQuote& q, Rand15& random) {
  book_ = {};  // the recorded book, when it comes back, is written afresh
  const bool quoteKept = q.bid == bid_ && q.ask == ask_;
  // Slow replays let the best sizes shrink by what traded on them.
  if (quoteKept && q.speed <= 4) {
    auto shrink = [&](int32_t column, int32_t price, int32_t traded) {
      const int32_t row = RowOf(price);
      if (row < 0) return;
      const int32_t left = Cell(row, column) - traded;
      // When the traded volume uses up the size (25 left, 30 traded), the cell is refilled with a
      // random 10 to 30.
      SetCell(row, column, left > 0 ? left : LadderRandom(random, 10, 20));
    };
    shrink(kLadderBid, q.bid, q.stepInner);
    shrink(kLadderAsk, q.ask, q.stepOuter);
  }
  // An unchanged last price returns here, leaving the rest of the book, bid_ and ask_ as they
  // were.
  if (q.last == last_) return false;
  if (!quoteKept) {
    // Clears the previous five levels: bids from the best row downward, asks from 4 rows above
    // down to the best row.
    if (const int32_t bidRow = RowOf(bid_); bidRow >= 0) ClearRows(kLadderBid, bidRow, bidRow + 4);
    if (const int32_t askRow = RowOf(ask_); askRow >= 0) ClearRows(kLadderAsk, askRow - 4, askRow);
    // The best level is thin; round prices hold more. A bid at the top of
    // the 32-bit range (a damaged tick) must not overflow here.
    auto size = [&](int32_t k, bool atBest) {
      // The best level gets 10 to 30; the other levels get 80 to 115 when bid + k is a multiple of
      // 50, else 40 to 70.
      if (atBest) return LadderRandom(random, 10, 20);
      return (int64_t{q.bid} + k) % 50 == 0 ? LadderRandom(random, 80, 35)
                                            : LadderRandom(random, 40, 30);
    };
    const int32_t bidRow = RowOf(q.bid), askRow = RowOf(q.ask);
    for (int32_t k = 0; k < 5; ++k) {
      const int32_t value = size(k, k == 0);
      // Rows past the ladder's end are ignored by SetCell.
      if (bidRow >= 0) SetCell(bidRow + k, kLadderBid, value);
    }
    for (int32_t j = 0; j < 5; ++j) {
      // On the ask side the best level is j == 4, at askRow itself, and the farther asks sit at
      // smaller row numbers above it.
      const int32_t value = size(j, j == 4);
      if (askRow >= 0) SetCell(askRow - 4 + j, kLadderAsk, value);
    }
  }
  MoveMarker(q.last);
  last_ = q.last;
  bid_ = q.bid;
  ask_ = q.ask;
  return true;
}

int32_t LadderHalfRows(int32_t listHeight, int32_t rowHeight) {
  if (rowHeight <= 0) return 0;
  // A 400-pixel list with 16-pixel rows holds 25 rows; with 2 left out, that gives (25 - 2) / 2 =
  // 11 rows on each side.
  return std::max((listHeight / rowHeight - 2) / 2, 0);
}

std::optional<LadderScroll> LadderRecentreRows(const PriceLadder& ladder, int32_t last,
                                               int32_t halfRows) {
  const int32_t row = ladder.RowOf(last);
  if (row < 0) return std::nullopt;
  const int32_t lastRow = ladder.RowCount() - 1;
  // Clamped at both ends: row 3 with 11 half-rows gives rows 0 and 14.
  return LadderScroll{std::clamp(row - halfRows, 0, lastRow),
                      std::clamp(row + halfRows, 0, lastRow)};
}

int32_t LadderColumnWidth(int32_t column, int32_t width) {
  switch (column) {
    case kLadderBuyTrigger:
    case kLadderBuyCancel:
    case kLadderSellCancel:
    case kLadderSellTrigger: return 26;
    default: break;
  }
  if (column < 0 || column >= kLadderColumns) return 0;
  // The width left after the four 26-pixel columns is split five ways: a width of 400 gives 59.
  const int32_t share = (width - 104) / 5;
  if (share >= 44) return share;
  // Below 44, the price column is fixed at 43 and the other four share the rest: a width of 300
  // gives 38 each.
  return column == kLadderPrice ? 43 : std::max((width - 147) / 4, 0);
}

LadderClick LadderClickOf(int32_t column, bool rightButton) {
  // A right click on a trigger column cancels that side's triggers; a right click on any column
  // between them, cancel columns included, recentres the ladder.
  if (rightButton) {
    if (column == kLadderBuyTrigger) return {LadderAction::CancelTriggers, 1};
    if (column == kLadderSellTrigger) return {LadderAction::CancelTriggers, 2};
    if (column > kLadderBuyTrigger && column < kLadderSellTrigger) return {LadderAction::Recentre};
    return {};
  }
  switch (column) {
    case kLadderBuyTrigger: return {LadderAction::PlaceTrigger, 1};
    case kLadderBuyCancel: return {LadderAction::CancelAtPrice, 1};
    case kLadderPendingBuy:
    case kLadderBid: return {LadderAction::PlaceLimit, 1};
    case kLadderAsk:
    case kLadderPendingSell: return {LadderAction::PlaceLimit, 2};
    case kLadderSellCancel: return {LadderAction::CancelAtPrice, 2};
    case kLadderSellTrigger: return {LadderAction::PlaceTrigger, 2};
    default: return {};
  }
}

}  // namespace kestrel
