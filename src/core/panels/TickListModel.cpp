/*
 * Keeps the tick detail list as numeric rows in insertion order and turns them into cell text on
 * demand. A row also stores a set of texts only when its shown text would differ from the plain
 * formatting of its numbers. Each insert updates the running total and the trading day's volumes,
 * switches repainting off and then appends the row inside the observer's Begin/End insert hooks.
 * Display rows are mapped to storage through StorageIndex, so flipping the scroll direction needs
 * no data move, only an observer reset.
 */
#include "panels/TickListModel.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <limits>

#include "common/Decimal.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

// Blank rows show this in every visible column, the total column included, because CellText checks
// for a blank row before the total column.
constexpr const char* kBlankCell = "  ";

// Clamps a widened sum back into int32 range. For example, 2147483000 + 1000 gives 2147483647
// instead of wrapping.
int32_t Saturate(int64_t value) {
  return static_cast<int32_t>(std::clamp<int64_t>(value, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

// True when `text` is exactly what "%d" writes for `value`.
bool IsPlainNumber(std::string_view text, int32_t value) {
  // One to nine digits without a leading zero: the text is "%d" of its own
  // number, so comparing the numbers is enough.
  if (!text.empty() && text.size() <= 9 && (text[0] != '0' || text.size() == 1)) {
    int32_t number = 0;
    bool digits = true;
    for (char c : text) {
      // The subtraction is done on unsigned char, so a character below '0' wraps to a large value
      // and this single "> 9" test rejects characters on both sides of the digit range.
      const auto digit = static_cast<unsigned char>(c - '0');
      if (digit > 9) {
        digits = false;
        break;
      }
      number = number * 10 + digit;
    }
    // Text with a non-digit, such as a minus sign, falls through to the exact text comparison
    // below rather than returning false here.
    if (digits) return number == value;
  }
  // Fallback comparison against the exact to_chars output: "-12" matches -12, but "012" and "+12"
  // do not match 12.
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return text == std::string_view(buf, static_cast<size_t>(end - buf));
}

std::string NumberText(int32_t value) {
  char buf[16];
  const auto end = std::to_chars(buf, buf + sizeof buf, value).ptr;
  return std::string(buf, end);
}

// "%02d:%02d:%02d" of an HHMMSS number.
std::string HmsText(int32_t hhmmss) {
  // The buffer is larger than eight characters so that negative or out-of-range numbers still
  // format without truncation. For example, 93005 gives "09:30:05".
  char buf[40];
  std::snprintf(buf, sizeof buf, "%02d:%02d:%02d", hhmmss / 10000, hhmmss / 100 % 100,
                hhmmss % 100);
  return buf;
}

bool IsSixDigits(std::string_view text) {
  if (text.size() != 6) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A time cell's text with its colons removed, read as a number.
int32_t TimeNumber(std::string_view shown) {
  std::string digits;
  digits.reserve(shown.size());
  for (char c : shown)
    if (c != ':') digits += c;
  // The digits are read with ParseDecimal, the same reader the tick texts go through.
  return ParseDecimal(digits);
}

}  // namespace

// All five texts must match their plain formatting; if any one differs, the row keeps its own
// texts.
bool TickTextsArePlain(const TickListModel::TickTexts& tick) {
  return IsSixDigits(tick.secondKey) && IsPlainNumber(tick.bid, tick.bidValue) &&
         IsPlainNumber(tick.ask, tick.askValue) && IsPlainNumber(tick.price, tick.priceValue) &&
         IsPlainNumber(tick.volume, tick.volumeValue);
}

// Writes the key in two-character pairs joined by colons, using at most six characters. "093005"
// gives "09:30:05", "0930" gives "09:30", and "09305" gives "09:30:5".
std::string SecondKeyText(std::string_view key) {
  std::string out;
  out.reserve(8);
  for (size_t at = 0; at < key.size() && at < 6; at += 2) {
    if (at > 0) out += ':';
    out += key.substr(at, 2);
  }
  return out;
}

int32_t TickPriceClass(int32_t value, int32_t reference) {
  const auto v = static_cast<uint32_t>(value);
  const auto r = static_cast<uint32_t>(reference);
  // The values are compared as unsigned, so each class fits in two bits of the colour code.
  if (v > r) return 2;
  if (v < r) return 1;
  return 0;
}

int32_t TickSideClass(int32_t price, int32_t bid, int32_t ask) {
  const auto p = static_cast<uint32_t>(price);
  // The bid is tested first, so when bid and ask cross or are equal, a price at both counts as
  // inner: price 100, bid 100, ask 100 gives 0.
  if (p <= static_cast<uint32_t>(bid)) return 0;
  if (p >= static_cast<uint32_t>(ask)) return 1;
  return 2;
}

int32_t FillSideClass(int32_t price, int32_t bid, int32_t ask) {
  if (price == bid) return 0;
  if (price == ask) return 1;
  return 2;
}

int32_t TickColourCode(int32_t side, int32_t bidClass, int32_t askClass, int32_t priceClass) {
  // Each class takes two bits. For example, side 1, bid class 0, ask class 2 and price class 2
  // give 1 | 0 | 32 | 128 = 161, which fits the row's uint8 code while every class is at most 3.
  return side | bidClass << 2 | askClass << 4 | priceClass << 6;
}

TickListModel::TickListModel() {
  // A new list starts with kBlankRows blank rows, and no observer is set yet to hear about them.
  ResetTickList();
}

void TickListModel::SetBottomUp(bool bottomUp) {
  // Every display index maps to a different stored row after the flip, so the whole view is reset
  // instead of being told about moved rows.
  if (bottomUp == bottomUp_) return;
  if (observer_) observer_->BeginReset();
  bottomUp_ = bottomUp;
  if (observer_) observer_->EndReset();
}

void TickListModel::InsertTickRow(TradingDay& day, std::string_view secondKey, std::string_view bid,
                                  std::string_view ask, std::string_view price,
                                  std::string_view volume, bool redrawAfter) {
  // knownPlain stays false here, so the later insert tests the texts for plainness itself.
  TickTexts tick{secondKey, bid, ask, price, volume};
  tick.bidValue = ParseDecimal(bid);
  tick.askValue = ParseDecimal(ask);
  tick.priceValue = ParseDecimal(price);
  tick.volumeValue = ParseDecimal(volume);
  InsertTickRow(day, tick, redrawAfter);
}

void TickListModel::InsertTickRow(TradingDay& day, const TickTexts& tick, bool redrawAfter) {
  Row row;
  row.kind = Kind::Tick;
  row.bid = tick.bidValue;
  row.ask = tick.askValue;
  row.price = tick.priceValue;
  row.volume = tick.volumeValue;
  const int32_t reference = day.futuresReference;
  const int32_t side = TickSideClass(row.price, row.bid, row.ask);
  row.code = static_cast<uint8_t>(TickColourCode(side, TickPriceClass(row.bid, reference),
                                                 TickPriceClass(row.ask, reference),
                                                 TickPriceClass(row.price, reference)));

  // The volume is added to the running total before the total is copied into the row. A tick
  // between bid and ask (side 2) adds to neither step volume.
  AddToRunningTotal(day, row.volume);
  if (side == 0) day.stepInnerVolume = Saturate(int64_t{day.stepInnerVolume} + row.volume);
  if (side == 1) day.stepOuterVolume = Saturate(int64_t{day.stepOuterVolume} + row.volume);
  row.total = runningTotal_;

  // A key of six digits shows as the "%02d:%02d:%02d" of its number; any
  // other key keeps its own text.
  const bool plain = tick.knownPlain || TickTextsArePlain(tick);
  // Plain texts imply a six-digit key, so plainKey is true whenever plain is.
  const bool plainKey = plain || IsSixDigits(tick.secondKey);
  std::string shownTime;
  if (plainKey) {
    row.time = ParseDecimal(tick.secondKey);
  } else {
    // A key that is not six digits gets its colon form, and the row time is read back from that
    // shown text.
    shownTime = SecondKeyText(tick.secondKey);
    row.time = TimeNumber(shownTime);
  }
  // Repainting goes off before the append and comes back only when redrawAfter is set; otherwise
  // the heartbeat calls EnableRedraw once after its batch.
  Redraw(false);
  if (plain) {
    Append(row, nullptr);
  } else {
    // With a six-digit key but some non-plain value text, the shown time has not been built yet,
    // so it is built here.
    if (plainKey) shownTime = SecondKeyText(tick.secondKey);
    const Texts texts{{shownTime, std::string(tick.bid), std::string(tick.ask),
                       std::string(tick.price), std::string(tick.volume)}};
    Append(row, &texts);
  }
  if (redrawAfter) Redraw(true);
}

// Unlike a tick, a fill always switches repainting back on and never touches the step inner or
// outer volumes.
void TickListModel::InsertFillRow(TradingDay& day, const std::string& time, int32_t bid,
                                  int32_t ask, int32_t price, int32_t volume) {
  Row row;
  row.kind = Kind::Fill;
  row.bid = bid;
  row.ask = ask;
  row.price = price;
  row.volume = volume;
  const int32_t reference = day.futuresReference;
  row.code = static_cast<uint8_t>(
      TickColourCode(FillSideClass(price, bid, ask), TickPriceClass(bid, reference),
                     TickPriceClass(ask, reference), TickPriceClass(price, reference)));
  AddToRunningTotal(day, volume);
  row.total = runningTotal_;
  row.time = TimeNumber(time);
  Redraw(false);
  // The value cells of a fill are always the plain formatting of its numbers, so the row stores
  // texts only when the clock text differs from the formatting of its parsed time.
  if (time == HmsText(row.time)) {
    Append(row, nullptr);
  } else {
    const Texts texts{
        {time, NumberText(bid), NumberText(ask), NumberText(price), NumberText(volume)}};
    Append(row, &texts);
  }
  Redraw(true);
}

// The running total is left alone; SetRunningTotal is what clears it for a new session.
void TickListModel::ResetTickList() {
  if (observer_) observer_->BeginReset();
  rows_.clear();
  texts_.clear();
  rows_.resize(kBlankRows);
  if (observer_) observer_->EndReset();
}

std::string TickListModel::CellText(int32_t displayRow, int32_t column) const {
  if (displayRow < 0 || displayRow >= RowCount() || column < 0 || column >= kTickListColumns)
    return {};
  // The hidden column returns "" before the blank-row check, so it stays empty even on blank rows.
  if (column == kTickHidden) return {};
  const Row& row = rows_[StorageIndex(displayRow)];
  if (row.kind == Kind::Blank) return kBlankCell;
  // The total column always comes from the number, since a row's texts hold only the five other
  // cells.
  if (column == kTickTotal) return NumberText(row.total);
  // Column is 0..4 here because the total and hidden columns returned above, so it indexes the
  // five stored cells directly.
  if (row.texts >= 0) return texts_[static_cast<size_t>(row.texts)].cells[column];
  switch (column) {
    case kTickTime: return HmsText(row.time);
    case kTickBid: return NumberText(row.bid);
    case kTickAsk: return NumberText(row.ask);
    case kTickPrice: return NumberText(row.price);
    case kTickVolume: return NumberText(row.volume);
    default: return {};
  }
}

int32_t TickListModel::ColourCode(int32_t displayRow) const {
  if (displayRow < 0 || displayRow >= RowCount()) return 0;
  return rows_[StorageIndex(displayRow)].code;
}

int32_t TickListModel::RowTime(int32_t displayRow) const {
  if (displayRow < 0 || displayRow >= RowCount()) return 0;
  return rows_[StorageIndex(displayRow)].time;
}

int32_t TickListModel::ScrollRow() const {
  if (rows_.empty()) return -1;
  // With rows stored oldest first, the newest row is the last display row in bottom-up mode and
  // display row 0 in top-down mode.
  return bottomUp_ ? RowCount() - 1 : 0;
}

int32_t TickListModel::RemoveRowsFrom(int32_t hhmmss,
                                      const std::function<void(int32_t tenth)>& tenth) {
  // Oldest first in storage: the first such row in bottom-up order, and the
  // last such row counted from the top in top-down order, are the same row.
  size_t from = rows_.size();
  // The search stops at the first stored row at or after hhmmss, and every row after it is removed
  // whatever its own time is. Blank rows have time 0, so they are kept for any positive hhmmss.
  for (size_t i = 0; i < rows_.size(); ++i) {
    if (rows_[i].time >= hhmmss) {
      from = i;
      break;
    }
  }
  const size_t removing = rows_.size() - from;
  if (removing == 0) return 0;
  Redraw(false);
  // The slice size is the row count divided by ten, rounded up. For example, 23 rows give slices
  // of 3, so seven slices of 3 and one of 2 make 8 calls to tenth.
  const size_t slice = (removing + 9) / 10;
  int32_t step = 0;
  while (rows_.size() > from) {
    const size_t size = rows_.size();
    // The min keeps the last slice from reaching below from: with 2 rows left and a slice size of
    // 3, first becomes from.
    const size_t first = std::max(from, size - std::min(slice, size - from));
    // The slice is the newest rows: the bottom in bottom-up mode, the top otherwise.
    const auto last = static_cast<int32_t>(size - 1);
    const auto span = static_cast<int32_t>(size - first);
    if (observer_) {
      if (bottomUp_)
        observer_->BeginRemoveRows(last - span + 1, last);
      else
        observer_->BeginRemoveRows(0, span - 1);
    }
    // Text indices grow with storage order, so cutting texts_ at the first removed row that has
    // texts drops exactly the texts of the removed rows.
    for (size_t i = first; i < size; ++i) {
      if (rows_[i].texts >= 0) {
        texts_.resize(static_cast<size_t>(rows_[i].texts));
        break;
      }
    }
    rows_.resize(first);
    if (observer_) observer_->EndRemoveRows();
    if (tenth) tenth(++step);
  }
  Redraw(true);
  return static_cast<int32_t>(removing);
}

size_t TickListModel::StorageIndex(int32_t displayRow) const {
  const auto row = static_cast<size_t>(displayRow);
  // In top-down mode the order is reversed: with 5 rows, display row 0 is stored row 4 and display
  // row 1 is stored row 3.
  return bottomUp_ ? row : rows_.size() - 1 - row;
}

void TickListModel::Append(Row row, const Texts* texts) {
  // The new row's display position: the end in bottom-up mode, the top otherwise.
  const int32_t at = bottomUp_ ? RowCount() : 0;
  if (observer_) observer_->BeginInsertRows(at, at);
  if (texts) {
    // The texts index is set before the row is pushed, so the stored row already points at its
    // texts.
    row.texts = static_cast<int32_t>(texts_.size());
    texts_.push_back(*texts);
  }
  rows_.push_back(row);
  if (observer_) observer_->EndInsertRows();
}

void TickListModel::AddToRunningTotal(TradingDay& day, int32_t volume) {
  // The sum saturates rather than wraps, and the day's totalVolume always mirrors the list's
  // running total.
  runningTotal_ = Saturate(int64_t{runningTotal_} + volume);
  day.totalVolume = runningTotal_;
}

void TickListModel::Redraw(bool on) {
  if (observer_) observer_->SetRedraw(on);
}

}  // namespace kestrel
