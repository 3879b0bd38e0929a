/*
 * Turns the recorded five-level book into what the best-five panel shows. LookUpBook moves the
 * day's bookCursor forward against the elapsed real time and spreads the last passed line into a
 * BookSnapshot; DrawBookPanel paints that snapshot with its totals and a bid/ask bar whose split
 * BookBarBidWidth computes. The cursor lives in the TradingDay and carries over from one lookup to
 * the next.
 */
#include "panels/BookPanel.h"

#include <algorithm>
#include <string_view>

#include "charts/ChartCanvas.h"
#include "charts/ColourSchemes.h"
#include "common/Decimal.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr const char* kNothing = "--";
constexpr int32_t kHeaderSize = 12;
constexpr int32_t kRowSize = 13;
// Full bar width in pixels; kBoxWidth right-aligns the ask volumes at 340 + 50 = 390.
constexpr double kBarWidth = 175;
constexpr double kBoxWidth = 50;

BookSnapshot Empty() {
  BookSnapshot b;
  b.fill(kNothing);
  return b;
}

// Where field f (1..20) of a book line goes: bid price, bid volume of levels
// 1 to 5, then ask price, ask volume.
size_t SlotOfField(size_t f) {
  // Examples: field 1 → slot 1 (level 1 bid price), 2 → 11, 10 → 15 (level 5 bid volume), 11 → 6
  // (level 1 ask price), 20 → 20 (level 5 ask volume).
  const size_t level = (f - 1) % 10 / 2 + 1;  // 1..5
  const bool ask = f > 10;
  const bool volume = f % 2 == 0;
  return level + (ask ? 5 : 0) + (volume ? 10 : 0);
}

// A number read from a book text ("--" and words read 0).
int64_t Number(const std::string& text) {
  return ParseDecimal64(text);
}

}  // namespace

BookSnapshot LookUpBook(TradingDay& day, const BookLookup& lookup) {
  const auto lines = static_cast<int32_t>(day.bookLines.size());
  const bool shown = lookup.switchedOn && day.hasRealBook && lines > 0 && lookup.running;
  if (!shown) return Empty();
  // Clamping keeps the carried-over cursor valid if the number of lines changed since the last
  // call.
  day.bookCursor = std::clamp(day.bookCursor, 0, lines);
  // An elapsed time of 0 leaves the cursor where it is; otherwise the walk stops at the first line
  // later than now, so lines after it are not looked at.
  if (lookup.realElapsed != 0) {
    while (day.bookCursor < lines) {
      const std::string& line = day.bookLines[static_cast<size_t>(day.bookCursor)];
      // The time is the text before the first comma, converted to real ms at the current speed.
      const std::string_view time = std::string_view(line).substr(0, line.find(','));
      if (TickTimeToReal(time, lookup.speed) > lookup.realElapsed) break;
      ++day.bookCursor;
    }
  }
  BookSnapshot b = Empty();
  // Cursor 0 means no line has passed yet, so every cell stays "--".
  if (day.bookCursor == 0) return b;
  const std::string_view line = day.bookLines[static_cast<size_t>(day.bookCursor - 1)];
  size_t start = 0;
  // Field 0 is the time; fields past 20 are ignored, and a line that runs out of commas leaves the
  // remaining cells "--".
  for (size_t f = 0; f <= 20; ++f) {
    const size_t comma = line.find(',', start);
    const std::string_view field = line.substr(
        start, comma == std::string_view::npos ? std::string_view::npos : comma - start);
    b[f == 0 ? 0 : SlotOfField(f)] = std::string(field);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return b;
}

double BookBarBidWidth(int64_t bidTotal, int64_t askTotal) {
  const int64_t all = bidTotal + askTotal;
  // Example: 300 bid and 100 ask give 175 × 300 / 400 = 131.25.
  if (all <= 0) return 0;
  return kBarWidth * static_cast<double>(bidTotal) / static_cast<double>(all);
}

void DrawBookPanel(ChartCanvas& canvas, const BookSnapshot& book, const ColourSettings& c,
                   int32_t reference) {
  canvas.Fill(c.INDEX_COLOR_BK);
  canvas.UnderlinedText("委買量", kHeaderSize, 60, 5, c.INDEX_COLOR_NUMBER);
  canvas.UnderlinedText("委買價", kHeaderSize, 140, 5, c.INDEX_COLOR_NUMBER);
  canvas.UnderlinedText("委賣價", kHeaderSize, 260, 5, c.INDEX_COLOR_NUMBER);
  canvas.UnderlinedText("委賣量", kHeaderSize, 340, 5, c.INDEX_COLOR_NUMBER);

  // A price against the reference; a text that is no number is level.
  auto priceColour = [&](const std::string& text) {
    const int64_t price = Number(text);
    // Zero covers "--" and texts that do not parse, so they show level.
    if (price == 0 || price == reference) return c.TICK_COLOR_EQ;
    return price > reference ? c.TICK_COLOR_UP : c.TICK_COLOR_DOWN;
  };
  int64_t bids = 0, asks = 0;
  // Rows sit at y 30, 45, 60, 75 and 90; the totals add the volume cells, with "--" adding 0.
  for (size_t k = 1; k <= 5; ++k) {
    const double y = 30 + 15 * (static_cast<double>(k) - 1);
    canvas.Text(book[10 + k], kRowSize, 60, y, c.TICK_COLOR_OUTER);
    canvas.Text(book[k], kRowSize, 140, y, priceColour(book[k]));
    canvas.Text(book[5 + k], kRowSize, 260, y, priceColour(book[5 + k]));
    canvas.TextRight(book[15 + k], kRowSize, 340 + kBoxWidth, y, c.TICK_COLOR_INNER);
    bids += Number(book[10 + k]);
    asks += Number(book[15 + k]);
  }
  canvas.Text(std::to_string(bids), kRowSize, 60, 109, c.TICK_COLOR_OUTER);
  canvas.TextRight(std::to_string(asks), kRowSize, 340 + kBoxWidth, 109, c.TICK_COLOR_INNER);

  // The bar: the bid share on the left; without totals the outline only.
  const double left = 140, top = 116, height = 7;
  const double split = BookBarBidWidth(bids, asks);
  // Each side is filled only when it spans at least one pixel, so a side with the whole share
  // fills the entire bar.
  if (bids + asks > 0) {
    const int32_t middle = PixelOf(left + split);
    if (middle > PixelOf(left))
      canvas.FillRect(left, top, middle - 1, top + height - 1, c.TICK_COLOR_UP);
    if (middle < PixelOf(left + kBarWidth))
      canvas.FillRect(middle, top, left + kBarWidth - 1, top + height - 1, c.TICK_COLOR_DOWN);
  }
  // The outline is drawn always, after the fills, from x 140 to 314 and y 116 to 122.
  const double right = left + kBarWidth - 1, bottom = top + height - 1;
  canvas.Line(left, top, right, top, c.TICK_COLOR_EQ);
  canvas.Line(left, bottom, right, bottom, c.TICK_COLOR_EQ);
  canvas.Line(left, top, left, bottom, c.TICK_COLOR_EQ);
  canvas.Line(right, top, right, bottom, c.TICK_COLOR_EQ);
}

}  // namespace kestrel
