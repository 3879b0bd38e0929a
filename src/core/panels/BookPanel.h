#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace kestrel {

class ChartCanvas;
struct ColourSettings;
struct TradingDay;

// One line of the recorded five-level book as the panels show it: 0 the
// time, 1-5 bid prices, 6-10 ask prices, 11-15 bid volumes, 16-20 ask
// volumes (level 1 first). "--" where there is nothing.
using BookSnapshot = std::array<std::string, 21>;

// What the book is looked up for.
struct BookLookup {
  bool switchedOn = false;  // the setting REAL_5B
  bool running = false;     // a session runs
  int32_t speed = 1;
  int64_t realElapsed = 0;  // real ms since the clock's origin

  bool operator==(const BookLookup&) const = default;
};

// The book line of the current simulated time: the cursor passes every line
// whose time (at the current speed) is not later than now; the line before
// it is shown. Every cell is "--" before the first line, and while the book
// is off, absent or no session runs. A line with fewer fields shows "--" for
// the missing ones. The one lookup for the best-five panel and the ladder.
BookSnapshot LookUpBook(TradingDay& day, const BookLookup& lookup);

// The best-five panel: header, five rows of volumes and prices, the totals
// and the bar comparing them, on a panel `width` wide.
void DrawBookPanel(ChartCanvas& canvas, const BookSnapshot& book, const ColourSettings& colours,
                   int32_t reference);

// The bar's bid share, 175 pixels for all: 0 when both totals are 0.
double BookBarBidWidth(int64_t bidTotal, int64_t askTotal);

}  // namespace kestrel
