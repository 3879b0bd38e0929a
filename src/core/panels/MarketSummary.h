#pragma once

#include <cstdint>
#include <string>

namespace kestrel {

class ChartCanvas;
struct ColourSettings;
struct TradingDay;

// What the market summary panel ("綜合資訊") is drawn from.
struct SummaryInput {
  const TradingDay& day;
  const ColourSettings& colours;
  int32_t width = 0;  // of the panel below its caption strip
  int32_t screenWidth = 1920;
  bool sessionRunning = false;
};

// The futures and cash-index figures of the replay so far in two framed
// groups of three columns (110 pixels apart on screens narrower than 1280,
// else 135). The whole panel is drawn each time.
void DrawSummaryPanel(ChartCanvas& canvas, const SummaryInput& in);

// Colours (0x00BBGGRR) of the rules the cells follow: a price against the
// reference (0 is neutral: no trade yet), an open, high or low (0 counts as
// below), an index value against its reference (0 and values within 0.01
// neutral).
int32_t PriceColour(const ColourSettings& colours, int32_t price, int32_t reference);
int32_t BoundColour(const ColourSettings& colours, int32_t price, int32_t reference);
int32_t IndexColour(const ColourSettings& colours, double value, double reference);

// "+%d" above 0, else "%d"; "0" while the price is 0.
std::string PriceChangeText(int32_t price, int32_t reference);
// The same for floats: the sign from the exact value, the number truncated
// toward zero (+0.4 gives "+0", -0.4 "0").
std::string FloatChangeText(double change);

}  // namespace kestrel
