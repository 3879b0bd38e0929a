/*
 * Draws the market summary panel onto a ChartCanvas from one SummaryInput, keeping no state
 * between calls. Each call fills the whole panel with the background, then draws two framed
 * groups: the futures group at the top and the cash group kGroupGap pixels lower, each with its
 * caption on a background patch. Each group holds three columns of label and value cells, and the
 * column step depends on the screen width. The colour helpers compare a value with its reference
 * to pick the up, down or neutral colour, and the text helpers format signed changes for the value
 * cells.
 */
#include "panels/MarketSummary.h"

#include <cmath>
#include <cstdio>

#include "charts/ChartCanvas.h"
#include "charts/ColourSchemes.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

constexpr int32_t kCaptionSize = 11;
constexpr int32_t kLabelSize = 12;
constexpr int32_t kValueSize = 16;
constexpr int32_t kGroupGap = 105;    // from the futures group to the cash group
constexpr int32_t kFrameAlpha = 218;  // the cash group's frame

// "%lld" of any 64-bit value needs at most 20 characters plus the terminator, so 32 bytes always
// holds it.
std::string Int(int64_t value) {
  char text[32];
  std::snprintf(text, sizeof text, "%lld", static_cast<long long>(value));
  return text;
}

// `format` must take exactly one double; snprintf cuts any output longer than 47 characters.
std::string Fixed(double value, const char* format) {
  char text[48];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

// Cuts toward zero, so 2.7 gives 2 and -2.7 gives -2.
int64_t Truncated(double value) {
  return static_cast<int64_t>(std::trunc(value));
}

// One group: its frame, the background patch under its caption and the caption.
void DrawGroup(ChartCanvas& canvas, const SummaryInput& in, int32_t dy, const char* caption,
               int32_t alpha) {
  const ColourSettings& c = in.colours;
  // The frame sits 10 pixels in from each side and is 85 pixels tall; for the cash group (dy 105)
  // its top is at 117 and its bottom at 202.
  const double left = 10, top = 12 + dy, right = in.width - 10, bottom = 12 + dy + 85;
  canvas.Line(left, top, right, top, c.INDEX_COLOR_LEFT, 3, alpha);
  canvas.Line(left, bottom, right, bottom, c.INDEX_COLOR_LEFT, 3, alpha);
  // The sides between the top and bottom bands, so a translucent frame's
  // corners are not laid twice.
  canvas.Line(left, top + 2, left, bottom - 2, c.INDEX_COLOR_LEFT, 3, alpha);
  canvas.Line(right, top + 2, right, bottom - 2, c.INDEX_COLOR_LEFT, 3, alpha);
  // The patch spans y 4+dy to 23+dy, which covers the 3-pixel top band at 12+dy, so the frame line
  // does not run through the caption.
  canvas.FillRect(20, 4 + dy, 20 + 80 - 1, 4 + dy + 20 - 1, c.INDEX_COLOR_BK);
  canvas.Text(caption, kCaptionSize, 25, 4 + dy, c.INDEX_COLOR_TITLE);
}

}  // namespace

// A price of 0 above a positive reference is neutral rather than down; for example, with reference
// 17000, a price of 0 is neutral and 16990 is down.
int32_t PriceColour(const ColourSettings& c, int32_t price, int32_t reference) {
  if (price > reference) return c.INDEX_COLOR_UP;
  if (price != 0 && price < reference) return c.INDEX_COLOR_DOWN;
  return c.INDEX_COLOR_NUMBER;
}

// Unlike PriceColour, a 0 here takes the down colour whenever the reference is positive.
int32_t BoundColour(const ColourSettings& c, int32_t price, int32_t reference) {
  if (price > reference) return c.INDEX_COLOR_UP;
  if (price < reference) return c.INDEX_COLOR_DOWN;
  return c.INDEX_COLOR_NUMBER;
}

// Up is tested first, so with reference 100.00 a value of 100.005 is up, while 99.995 falls within
// 0.01 and is neutral.
int32_t IndexColour(const ColourSettings& c, double value, double reference) {
  if (value > reference) return c.INDEX_COLOR_UP;
  if (value == 0 || std::fabs(value - reference) < 0.01) return c.INDEX_COLOR_NUMBER;
  return c.INDEX_COLOR_DOWN;
}

std::string PriceChangeText(int32_t price, int32_t reference) {
  if (price == 0) return "0";
  // Widened to 64 bits so the difference of two extreme 32-bit values cannot overflow; 17050
  // against 17000 gives "+50".
  const int64_t change = static_cast<int64_t>(price) - reference;
  return change > 0 ? "+" + Int(change) : Int(change);
}

std::string FloatChangeText(double change) {
  return change > 0 ? "+" + Int(Truncated(change)) : Int(Truncated(change));
}

void DrawSummaryPanel(ChartCanvas& canvas, const SummaryInput& in) {
  const ColourSettings& c = in.colours;
  const TradingDay& d = in.day;
  // The whole panel is repainted, so the fill erases everything the previous call drew.
  canvas.Fill(c.INDEX_COLOR_BK);
  DrawGroup(canvas, in, 0, "期貨資訊", 255);
  DrawGroup(canvas, in, kGroupGap, "現貨資訊", kFrameAlpha);

  // The columns start at x 22, 132 and 242 on narrow screens, else 22, 157 and 292.
  const int32_t step = in.screenWidth < 1280 ? 110 : 135;
  const int32_t columns[3] = {22, 22 + step, 22 + 2 * step};
  // The label goes at (x, y); its value goes valueOffset pixels to the right and 3 pixels higher,
  // in the larger font.
  auto cell = [&](int32_t column, int32_t y, const char* label, int32_t labelColour,
                  const std::string& value, int32_t valueColour, int32_t valueOffset = 40) {
    const int32_t x = columns[column];
    canvas.Text(label, kLabelSize, x, y, labelColour);
    canvas.Text(value, kValueSize, x + valueOffset, y - 3, valueColour);
  };

  // Futures: the figures exist from the session's first trade on.
  const int32_t r = d.futuresReference;
  const int32_t p = d.lastPrice;
  // Before the first trade of a running session, open, high and low are forced to 0, so they print
  // "0" and BoundColour gives them the down colour against a positive reference.
  const bool traded = in.sessionRunning && p != 0;
  const int32_t open = traded ? d.openPrice : 0;
  const auto high = traded ? static_cast<int32_t>(d.futuresTop) : 0;
  const auto low = traded ? static_cast<int32_t>(d.futuresBottom) : 0;
  const int32_t text = c.INDEX_COLOR_TEXT;
  const int32_t neutral = c.INDEX_COLOR_NUMBER;
  cell(0, 23, "成交", text, Int(p), PriceColour(c, p, r));
  cell(0, 48, "漲跌", text, PriceChangeText(p, r), PriceColour(c, p, r));
  cell(0, 73, "單量", text, Int(d.lastVolume), neutral);
  cell(1, 23, "開盤", c.INDEX_COLOR_OPEN, Int(open), BoundColour(c, open, r));
  cell(1, 48, "最高", c.INDEX_COLOR_HIGH, Int(high), BoundColour(c, high, r));
  cell(1, 73, "最低", c.INDEX_COLOR_LOW, Int(low), BoundColour(c, low, r));
  const double spread = d.spreadNow;
  cell(2, 23, "價差", text, FloatChangeText(spread),
       spread >= 0 ? c.INDEX_COLOR_UP : c.INDEX_COLOR_DOWN);
  // Widened before subtracting; before any trade both bounds are 0, so the range is 0.
  cell(2, 48, "震幅", text, Int(static_cast<int64_t>(high) - low), neutral);
  cell(2, 73, "總量", text, Int(d.totalVolume), neutral);

  // The cash index.
  const double i = d.indexNow;
  const double ri = d.indexReference;
  // The cash rows sit at 128, 153 and 178: the futures rows moved down by the group gap.
  const int32_t y = 23 + kGroupGap;
  const int32_t indexColour = IndexColour(c, i, ri);
  // Values within 0.01 of zero print "0"; otherwise the value is truncated, so 17234.87 prints
  // "17234".
  cell(0, y, "現貨", text, Int(std::fabs(i) < 0.01 ? 0 : Truncated(i)), indexColour);
  // An index of 0 prints "0" instead of the negative of the reference.
  cell(0, y + 25, "漲跌", text, i == 0 ? "0" : FloatChangeText(i - ri), indexColour);
  // Shown in hundreds with one decimal: 123456 gives "1234.6".
  cell(0, y + 50, "總量", text, Fixed(d.indexTradeValue / 100.0, "%.1f"), neutral);
  cell(1, y, "均買", c.INDEX_COLOR_BUY, Fixed(d.buyOrderAverage, "%.2f"), c.INDEX_COLOR_BUY);
  cell(1, y + 25, "均賣", c.INDEX_COLOR_SELL, Fixed(d.sellOrderAverage, "%.2f"),
       c.INDEX_COLOR_SELL);
  cell(1, y + 50, "成均", text, Fixed(d.tradeAverage, "%.2f"), neutral);
  // The three-character labels push their values 60 pixels right instead of 40.
  cell(2, y, "委買張", c.INDEX_COLOR_BUY, Int(Truncated(d.buyOrderQuantityNow)), c.INDEX_COLOR_BUY,
       60);
  cell(2, y + 25, "委賣張", c.INDEX_COLOR_SELL, Int(Truncated(d.sellOrderQuantityNow)),
       c.INDEX_COLOR_SELL, 60);
  cell(2, y + 50, "成交張", text, Int(Truncated(d.tradeQuantityNow)), neutral, 60);
}

}  // namespace kestrel
