/*
 * Checks two quote panels, and the book lookup feeding one of them, by drawing into a
 * RecordingCanvas and reading back its calls. DrawSummaryPanel lays out futures and cash figures
 * from a TradingDay, with each label's Text call followed by its value's call, which ValueOf
 * relies on. LookUpBook picks the recorded best-five line for the session's current time and
 * advances day.bookCursor. DrawBookPanel draws that BookSnapshot with its volume totals and a
 * bid-to-ask ratio bar.
 */
#include <gtest/gtest.h>

#include "RecordingCanvas.h"
#include "charts/ColourSchemes.h"
#include "panels/BookPanel.h"
#include "panels/MarketSummary.h"
#include "tradingday/TradingDay.h"

namespace kestrel::test {
namespace {

using Op = RecordingCanvas::Op;

// Distinct colours for every role, so a wrong role cannot pass by chance.
ColourSettings Colours() {
  ColourSettings c;
  c.INDEX_COLOR_BK = 0x000001;
  c.INDEX_COLOR_TITLE = 0x000002;
  c.INDEX_COLOR_LEFT = 0x000003;
  c.INDEX_COLOR_TEXT = 0x000004;
  c.INDEX_COLOR_OPEN = 0x000005;
  c.INDEX_COLOR_HIGH = 0x000006;
  c.INDEX_COLOR_LOW = 0x000007;
  c.INDEX_COLOR_BUY = 0x000008;
  c.INDEX_COLOR_SELL = 0x000009;
  c.INDEX_COLOR_NUMBER = 0x00000A;
  c.INDEX_COLOR_UP = 0x00000B;
  c.INDEX_COLOR_DOWN = 0x00000C;
  c.TICK_COLOR_UP = 0x00000D;
  c.TICK_COLOR_DOWN = 0x00000E;
  c.TICK_COLOR_EQ = 0x00000F;
  c.TICK_COLOR_OUTER = 0x000010;
  c.TICK_COLOR_INNER = 0x000011;
  return c;
}

// The text drawn right of a label: the call after it.
const RecordingCanvas::Call& ValueOf(const RecordingCanvas& canvas, const std::string& label,
                                     int occurrence = 0) {
  // occurrence counts down on each matching label, so 0 picks the first and 1 the second, as
  // labels found in both groups need. The bound i + 1 < size keeps a label in the last call from
  // reading past the calls.
  for (size_t i = 0; i + 1 < canvas.calls.size(); ++i)
    if (canvas.calls[i].op == Op::Text && canvas.calls[i].text == label && occurrence-- == 0)
      return canvas.calls[i + 1];
  ADD_FAILURE() << "no label " << label;
  // A static default Call lets the caller keep reading fields after the failure is recorded.
  static RecordingCanvas::Call none;
  return none;
}

// A running day with a trade or two: reference 8000, index reference 7990.
struct SummaryDay {
  TradingDay day;
  ColourSettings colours = Colours();
  SummaryDay() {
    day.futuresReference = 8000;
    day.indexReference = 7990.0;
  }
  // Sets the fields a trade fills in; high and low go into the unsigned futuresTop and
  // futuresBottom.
  void Trade(int32_t price, int32_t high, int32_t low) {
    day.lastPrice = price;
    day.openPrice = 8001;
    day.futuresTop = static_cast<uint32_t>(high);
    day.futuresBottom = static_cast<uint32_t>(low);
    day.lastVolume = 3;
    day.totalVolume = 1234;
  }
  RecordingCanvas Draw(int32_t screenWidth = 1920, bool running = true) const {
    RecordingCanvas canvas;
    // The panel is 420 pixels wide; the frame checks further down depend on that width.
    DrawSummaryPanel(canvas, SummaryInput{day, colours, 420, screenWidth, running});
    return canvas;
  }
};

TEST(MarketSummary, FuturesPriceAndChangeFollowThePriceRule) {
  struct Case {
    const char* name;
    int32_t price;
    const char* text;
    const char* change;
    int32_t colour;
  };
  const ColourSettings c = Colours();
  const Case cases[] = {
      {"before the first trade", 0, "0", "0", c.INDEX_COLOR_NUMBER},
      {"R + 15", 8015, "8015", "+15", c.INDEX_COLOR_UP},
      {"R", 8000, "8000", "0", c.INDEX_COLOR_NUMBER},
      {"R - 7", 7993, "7993", "-7", c.INDEX_COLOR_DOWN},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SummaryDay s;
    // Price 0 is the no-trade case, so Trade is not called and the day keeps its initial last
    // price.
    if (k.price != 0) s.Trade(k.price, 8020, 7990);
    const RecordingCanvas canvas = s.Draw();
    EXPECT_EQ(ValueOf(canvas, "成交").text, k.text);
    EXPECT_EQ(ValueOf(canvas, "成交").colour, k.colour);
    EXPECT_EQ(ValueOf(canvas, "漲跌").text, k.change);
    EXPECT_EQ(ValueOf(canvas, "漲跌").colour, k.colour);
  }
}

TEST(MarketSummary, OpenHighLowCompareWithoutTheZeroException) {
  const ColourSettings c = Colours();
  // BoundColour compares 0 with the reference like any other price, so it reads as down.
  // PriceColour gives 0 the neutral colour.
  EXPECT_EQ(BoundColour(c, 0, 8000), c.INDEX_COLOR_DOWN);
  EXPECT_EQ(BoundColour(c, 8000, 8000), c.INDEX_COLOR_NUMBER);
  EXPECT_EQ(BoundColour(c, 8001, 8000), c.INDEX_COLOR_UP);
  EXPECT_EQ(PriceColour(c, 0, 8000), c.INDEX_COLOR_NUMBER);

  SummaryDay s;
  s.Trade(8005, 8020, 7990);
  const RecordingCanvas canvas = s.Draw();
  EXPECT_EQ(ValueOf(canvas, "開盤").text, "8001");
  EXPECT_EQ(ValueOf(canvas, "開盤").colour, c.INDEX_COLOR_UP);
  EXPECT_EQ(ValueOf(canvas, "最高").text, "8020");
  EXPECT_EQ(ValueOf(canvas, "最低").colour, c.INDEX_COLOR_DOWN);
  // The range shown is high minus low: 8020 − 7990 = 30.
  EXPECT_EQ(ValueOf(canvas, "震幅").text, "30");
  EXPECT_EQ(ValueOf(canvas, "單量").text, "3");
  EXPECT_EQ(ValueOf(canvas, "總量").text, "1234");
  // Labels of open, high and low have their own colours.
  EXPECT_EQ(canvas.FindText("開盤")->colour, c.INDEX_COLOR_OPEN);
  EXPECT_EQ(canvas.FindText("最高")->colour, c.INDEX_COLOR_HIGH);
  EXPECT_EQ(canvas.FindText("最低")->colour, c.INDEX_COLOR_LOW);

  // Before the first trade the bounds read 0, whatever the day holds.
  SummaryDay idle;
  // With no last price, the panel shows 0 for the low and the range even though futuresBottom
  // holds 99999.
  idle.day.futuresTop = 0;
  idle.day.futuresBottom = 99999;
  const RecordingCanvas before = idle.Draw();
  EXPECT_EQ(ValueOf(before, "最低").text, "0");
  EXPECT_EQ(ValueOf(before, "震幅").text, "0");
}

TEST(MarketSummary, SpreadIsTruncatedWithTheSignOfTheExactValue) {
  struct Case {
    double spread;
    const char* text;
    bool up;
  };
  // The text drops the fraction toward zero and adds '+' only above zero, but the colour follows
  // the exact value. So 0.0 is up-coloured, while −0.4 reads "0" yet is down-coloured.
  const Case cases[] = {{-0.4, "0", false}, {0.0, "0", true}, {0.4, "+0", true},
                        {12.9, "+12", true}, {-12.9, "-12", false}};
  const ColourSettings c = Colours();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.spread);
    SummaryDay s;
    s.Trade(8005, 8020, 7990);
    s.day.spreadNow = k.spread;
    const auto& value = ValueOf(s.Draw(), "價差");
    EXPECT_EQ(value.text, k.text);
    EXPECT_EQ(value.colour, k.up ? c.INDEX_COLOR_UP : c.INDEX_COLOR_DOWN);
  }
}

TEST(MarketSummary, IndexValueAndChange) {
  struct Case {
    const char* name;
    double index;
    const char* text;
    const char* change;
    char colour;  // u(p), d(own), n(eutral)
  };
  // The index is compared with the reference 7990: just under a hundredth below counts as equal,
  // while 7990.005 counts as above. Text and change are truncated, so 8003.7 − 7990 = 13.7 gives
  // "+13" and 7950.2 − 7990 = −39.8 gives "-39". A difference of −0.4 truncates to "0" with no
  // sign but keeps the down colour.
  const Case cases[] = {
      {"no entry yet", 0.0, "0", "0", 'n'},
      {"within a hundredth below", 7989.995, "7989", "0", 'n'},
      {"within a hundredth above counts as above", 7990.005, "7990", "+0", 'u'},
      {"above", 8003.7, "8003", "+13", 'u'},
      {"just above", 7990.4, "7990", "+0", 'u'},
      {"just below", 7989.6, "7989", "0", 'd'},
      {"below", 7950.2, "7950", "-39", 'd'},
  };
  const ColourSettings c = Colours();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    SummaryDay s;
    s.day.indexNow = k.index;
    const RecordingCanvas canvas = s.Draw();
    const int32_t colour = k.colour == 'u'   ? c.INDEX_COLOR_UP
                           : k.colour == 'd' ? c.INDEX_COLOR_DOWN
                                             : c.INDEX_COLOR_NUMBER;
    EXPECT_EQ(ValueOf(canvas, "現貨").text, k.text);
    EXPECT_EQ(ValueOf(canvas, "現貨").colour, colour);
    // The second 漲跌 label belongs to the cash group; the first is the futures change.
    EXPECT_EQ(ValueOf(canvas, "漲跌", 1).text, k.change);
    EXPECT_EQ(ValueOf(canvas, "漲跌", 1).colour, colour);
  }
}

TEST(MarketSummary, CashStatisticsAndTheirColours) {
  SummaryDay s;
  s.day.indexTradeValue = 123456.0;
  s.day.buyOrderAverage = 4.567;
  s.day.sellOrderAverage = 3.2;
  s.day.tradeAverage = 2.5;
  s.day.buyOrderQuantityNow = 1500.9;
  s.day.sellOrderQuantityNow = 1400.1;
  s.day.tradeQuantityNow = 900.5;
  const RecordingCanvas canvas = s.Draw();
  const ColourSettings& c = s.colours;
  struct Cell {
    const char* label;
    const char* value;
    int32_t labelColour;
    int32_t valueColour;
  };
  // Averages are rounded to two places (4.567 to 4.57) and quantities truncated to whole lots
  // (1500.9 to 1500). Buy figures use the buy colour for label and value, sell figures the sell
  // colour, and the others the text and number colours.
  const Cell cells[] = {
      {"均買", "4.57", c.INDEX_COLOR_BUY, c.INDEX_COLOR_BUY},
      {"均賣", "3.20", c.INDEX_COLOR_SELL, c.INDEX_COLOR_SELL},
      {"成均", "2.50", c.INDEX_COLOR_TEXT, c.INDEX_COLOR_NUMBER},
      {"委買張", "1500", c.INDEX_COLOR_BUY, c.INDEX_COLOR_BUY},
      {"委賣張", "1400", c.INDEX_COLOR_SELL, c.INDEX_COLOR_SELL},
      {"成交張", "900", c.INDEX_COLOR_TEXT, c.INDEX_COLOR_NUMBER},
  };
  for (const Cell& k : cells) {
    SCOPED_TRACE(k.label);
    EXPECT_EQ(canvas.FindText(k.label)->colour, k.labelColour);
    EXPECT_EQ(ValueOf(canvas, k.label).text, k.value);
    EXPECT_EQ(ValueOf(canvas, k.label).colour, k.valueColour);
  }
  // The second 總量 label shows indexTradeValue 123456 as 1234.6, a hundredth of it to one decimal.
  EXPECT_EQ(ValueOf(canvas, "總量", 1).text, "1234.6");
}

TEST(MarketSummary, LayoutFollowsTheScreenWidth) {
  struct Case {
    int32_t screen;
    double columns[3];
  };
  // Below 1280 pixels the columns are 110 apart from x = 22; from 1280 on they are 135 apart.
  const Case cases[] = {{1024, {22, 132, 242}}, {1279, {22, 132, 242}}, {1280, {22, 157, 292}}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.screen);
    SummaryDay s;
    const RecordingCanvas canvas = s.Draw(k.screen);
    const char* firstRow[] = {"成交", "開盤", "價差"};
    const char* cashRow[] = {"現貨", "均買", "委買張"};
    for (int col = 0; col < 3; ++col) {
      const auto* label = canvas.FindText(firstRow[col]);
      EXPECT_EQ(label->x1, k.columns[col]);
      EXPECT_EQ(label->y1, 23);
      EXPECT_EQ(label->size, 12);
      const auto& value = ValueOf(canvas, firstRow[col]);
      EXPECT_EQ(value.x1, k.columns[col] + 40);
      EXPECT_EQ(value.y1, 20);
      EXPECT_EQ(value.size, 16);
      const auto* cash = canvas.FindText(cashRow[col]);
      EXPECT_EQ(cash->x1, k.columns[col]);
      EXPECT_EQ(cash->y1, 128);
      // Values sit 40 pixels right of their label, except in the third cash column, where the
      // offset is 60.
      EXPECT_EQ(ValueOf(canvas, cashRow[col]).x1, k.columns[col] + (col == 2 ? 60 : 40));
    }
    EXPECT_EQ(canvas.FindText("最低")->y1, 73);
    EXPECT_EQ(canvas.FindText("成交張")->y1, 178);
  }
}

TEST(MarketSummary, GroupsHaveFramesAndCaptions) {
  SummaryDay s;
  const RecordingCanvas canvas = s.Draw();
  ASSERT_FALSE(canvas.calls.empty());
  // The background fill is the first call, so every later call draws over it.
  EXPECT_EQ(canvas.calls.front().op, Op::Fill);
  EXPECT_EQ(canvas.calls.front().colour, s.colours.INDEX_COLOR_BK);
  const auto* futures = canvas.FindText("期貨資訊");
  const auto* cash = canvas.FindText("現貨資訊");
  EXPECT_EQ(futures->x1, 25);
  EXPECT_EQ(futures->y1, 4);
  EXPECT_EQ(futures->size, 11);
  EXPECT_EQ(futures->colour, s.colours.INDEX_COLOR_TITLE);
  EXPECT_EQ(cash->y1, 109);
  // Each frame's top band spans 10 .. W - 10, 3 pixels wide; the cash frame
  // is translucent.
  int tops = 0;
  for (const auto& line : canvas.Of(Op::Line)) {
    EXPECT_EQ(line.width, 3);
    EXPECT_EQ(line.colour, s.colours.INDEX_COLOR_LEFT);
    // Horizontal lines at y 12 and 117 are the tops of the futures and cash frames. Both span x 10
    // to 410, 10 pixels in from each side of the 420-pixel panel, and only the cash one has alpha
    // 218.
    if (line.y1 == line.y2 && (line.y1 == 12 || line.y1 == 117)) {
      ++tops;
      EXPECT_EQ(line.x1, 10);
      EXPECT_EQ(line.x2, 410);
      EXPECT_EQ(line.alpha, line.y1 == 12 ? 255 : 218);
    }
  }
  EXPECT_EQ(tops, 2);
  // The caption patches hide the frames under the captions.
  const auto patches = canvas.Of(Op::Rect);
  ASSERT_EQ(patches.size(), 2u);
  EXPECT_EQ(patches[0].x1, 20);
  EXPECT_EQ(patches[0].y1, 4);
  EXPECT_EQ(patches[1].y1, 109);
}

// ---- The best-five book ----

constexpr const char* kFirst =
    "09000000,8001,5,8000,10,7999,15,7998,20,7997,25,8002,4,8003,8,8004,12,8005,16,8006,20";
// Each line holds a time, then five bid price and volume pairs from the best down, then five ask
// pairs from the best up. The time carries two digits after the seconds, so 09000500 is 09:00:05.
constexpr const char* kSecond =
    "09000500,8002,7,8001,11,8000,13,7999,17,7998,19,8003,6,8004,9,8005,11,8006,13,8007,15";

// Real ms at speed 1 for a time of the day.
int64_t At(int32_t hour, int32_t minute, int32_t second, int32_t speed = 1) {
  // Seconds since 08:45:00, in milliseconds, divided by the speed: 09:00:05 is 905 s, giving
  // 905000 at speed 1 and 113125 at speed 8.
  return ((hour * 3600 + minute * 60 + second) - (8 * 3600 + 45 * 60)) * 1000LL / speed;
}

struct BookDay {
  TradingDay day;
  BookDay() {
    day.hasRealBook = true;
    day.bookLines = {kFirst, kSecond};
  }
  BookSnapshot At(int64_t real, int32_t speed = 1) {
    // The BookLookup fields are, in this order, the switch, whether a session runs, the speed and
    // the real time in milliseconds, matching their use further down.
    return LookUpBook(day, BookLookup{true, true, speed, real});
  }
};

TEST(BookLookup, TheLineOfTheCurrentTime) {
  struct Case {
    const char* name;
    int32_t speed;
    int64_t real;
    const char* time;  // nullptr: nothing yet
  };
  // A line applies from its own time on, so exactly 09:00:05 already gives the second line, and
  // past the last line the last one stays.
  const Case cases[] = {
      {"before the first line", 1, At(8, 59, 59), nullptr},
      {"09:00:03", 1, At(9, 0, 3), "09000000"},
      {"09:00:05 exactly", 1, At(9, 0, 5), "09000500"},
      {"09:00:03 at speed 8", 8, At(9, 0, 3, 8), "09000000"},
      {"09:00:05 at speed 8", 8, At(9, 0, 5, 8), "09000500"},
      {"long after the last line", 1, At(13, 45, 0), "09000500"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BookDay b;
    const BookSnapshot book = b.At(k.real, k.speed);
    if (k.time == nullptr) {
      // Before any line applies, every one of the 21 cells reads "--".
      for (const std::string& cell : book) EXPECT_EQ(cell, "--");
    } else {
      EXPECT_EQ(book[0], k.time);
    }
  }
}

TEST(BookLookup, FieldsGoToTheirCells) {
  BookDay b;
  const BookSnapshot book = b.At(At(9, 0, 3));
  // Cell 0 is the time, 1–5 the bid prices, 6–10 the ask prices, 11–15 the bid volumes and 16–20
  // the ask volumes.
  const BookSnapshot expected = {"09000000", "8001", "8000", "7999", "7998", "7997", "8002",
                                 "8003",     "8004", "8005", "8006", "5",    "10",   "15",
                                 "20",       "25",   "4",    "8",    "12",   "16",   "20"};
  EXPECT_EQ(book, expected);
}

TEST(BookLookup, TheCursorOnlyMovesForward) {
  BookDay b;
  b.At(At(9, 0, 6));
  // The cursor counts the lines passed, and both lines are at or before 09:00:06.
  EXPECT_EQ(b.day.bookCursor, 2);
  // An earlier time (only a rewind moves the cursor back) keeps the line.
  EXPECT_EQ(b.At(At(9, 0, 1))[0], "09000500");
  // Time 0 looks nothing up but still shows the line reached.
  EXPECT_EQ(b.At(0)[0], "09000500");
  BookDay fresh;
  EXPECT_EQ(fresh.At(0)[0], "--");
  EXPECT_EQ(fresh.day.bookCursor, 0);
}

TEST(BookLookup, NothingWhileTheBookIsOffAbsentOrIdle) {
  struct Case {
    const char* name;
    bool on, present, running;
  };
  const Case cases[] = {{"switched off", false, true, true},
                        {"no book in the archive", true, false, true},
                        {"no session", true, true, false}};
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    BookDay b;
    b.day.hasRealBook = k.present;
    // If any one of the three conditions fails, the book is all dashes even though 09:00:06 is
    // past both lines.
    const BookSnapshot book = LookUpBook(b.day, BookLookup{k.on, k.running, 1, At(9, 0, 6)});
    for (const std::string& cell : book) EXPECT_EQ(cell, "--");
  }
}

TEST(BookLookup, ShortAndOddLinesReadSafely) {
  BookDay b;
  // Fields missing from a line read "--", while fields present but empty read "".
  b.day.bookLines = {"09000000,8001,5,8000", "09000100", "09000200,x,,8000,1,"};
  BookSnapshot book = b.At(At(9, 0, 0));
  EXPECT_EQ(book[1], "8001");
  EXPECT_EQ(book[11], "5");
  EXPECT_EQ(book[2], "8000");
  EXPECT_EQ(book[12], "--");
  EXPECT_EQ(book[20], "--");
  book = b.At(At(9, 0, 1));
  EXPECT_EQ(book[0], "09000100");
  EXPECT_EQ(book[1], "--");
  book = b.At(At(9, 0, 2));
  EXPECT_EQ(book[1], "x");
  EXPECT_EQ(book[11], "");
  EXPECT_EQ(book[12], "1");
  EXPECT_EQ(book[3], "");
  EXPECT_EQ(book[13], "--");

  // The panel reads what is no number as 0.
  RecordingCanvas canvas;
  DrawBookPanel(canvas, book, Colours(), 8000);
  EXPECT_EQ(canvas.FindText("x")->colour, Colours().TICK_COLOR_EQ);
  // Of the bid volumes "", "1" and three "--", only "1" counts, so the last text call, the bid
  // total, is 1.
  EXPECT_EQ(canvas.Of(Op::Text).back().text, "1");  // bid total
}

TEST(BookPanel, EmptyBookShowsDashesAndZeroTotals) {
  BookSnapshot empty;
  empty.fill("--");
  RecordingCanvas canvas;
  const ColourSettings c = Colours();
  DrawBookPanel(canvas, empty, c, 8000);
  int dashes = 0;
  for (const auto& call : canvas.calls)
    if (call.text == "--") {
      ++dashes;
      // x 140 is the bid price column and 260 the ask price column, and dashes there take the
      // equal colour.
      if (call.op == Op::Text && (call.x1 == 140 || call.x1 == 260)) {
        EXPECT_EQ(call.colour, c.TICK_COLOR_EQ);
      }
    }
  // There are twenty dashes: five bid and five ask prices, and their ten volumes.
  EXPECT_EQ(dashes, 20);
  const auto texts = canvas.Of(Op::Text);
  EXPECT_EQ(texts.back().text, "0");
  // The totals are the last left-aligned and the last right-aligned texts, both at y 109.
  EXPECT_EQ(texts.back().y1, 109);
  const auto rights = canvas.Of(Op::TextRight);
  EXPECT_EQ(rights.back().text, "0");
  // No totals: the bar is its outline only.
  EXPECT_TRUE(canvas.Of(Op::Rect).empty());
  EXPECT_EQ(canvas.Of(Op::Line).size(), 4u);
  EXPECT_EQ(BookBarBidWidth(0, 0), 0);
}

TEST(BookPanel, RowsColoursAndTotals) {
  BookDay b;
  const BookSnapshot book = b.At(At(9, 0, 3));
  RecordingCanvas canvas;
  const ColourSettings c = Colours();
  DrawBookPanel(canvas, book, c, 8000);

  const auto header = canvas.Of(Op::Underlined);
  ASSERT_EQ(header.size(), 4u);
  // The four headers sit over the bid volume, bid price, ask price and ask volume columns.
  const double headerX[] = {60, 140, 260, 340};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(header[i].x1, headerX[i]);
    EXPECT_EQ(header[i].y1, 5);
    EXPECT_EQ(header[i].size, 12);
    EXPECT_EQ(header[i].colour, c.INDEX_COLOR_NUMBER);
  }

  // Bid prices of levels 1..5 are 8001 (up), 8000 (the reference), 7999..7997.
  const int32_t bidColours[] = {c.TICK_COLOR_UP, c.TICK_COLOR_EQ, c.TICK_COLOR_DOWN,
                                c.TICK_COLOR_DOWN, c.TICK_COLOR_DOWN};
  std::vector<RecordingCanvas::Call> bids, bidVolumes;
  for (const auto& call : canvas.Of(Op::Text)) {
    if (call.x1 == 140) bids.push_back(call);
    if (call.x1 == 60) bidVolumes.push_back(call);
  }
  ASSERT_EQ(bids.size(), 5u);
  for (size_t k = 0; k < 5; ++k) {
    EXPECT_EQ(bids[k].colour, bidColours[k]);
    // Rows are 15 pixels apart, starting at y 30.
    EXPECT_EQ(bids[k].y1, 30 + 15 * static_cast<double>(k));
    EXPECT_EQ(bids[k].size, 13);
    EXPECT_EQ(bidVolumes[k].colour, c.TICK_COLOR_OUTER);
  }
  EXPECT_EQ(bidVolumes.back().text, "75");  // 5 + 10 + 15 + 20 + 25
  const auto asks = canvas.Of(Op::TextRight);
  ASSERT_EQ(asks.size(), 6u);
  EXPECT_EQ(asks[0].text, "4");
  EXPECT_EQ(asks[0].x1, 390);  // right edge of the 50-pixel box at 340
  EXPECT_EQ(asks[0].colour, c.TICK_COLOR_INNER);
  // The ask total is 4 + 8 + 12 + 16 + 20 = 60.
  EXPECT_EQ(asks.back().text, "60");
  EXPECT_EQ(asks.back().y1, 109);
}

TEST(BookPanel, RatioBarSplitsAtTheBidShare) {
  // The bar is 175 pixels wide and the bid part takes the bid share of it: 175 × 300 / 400 =
  // 131.25. With no ask volume the bid part takes all 175, and with neither volume it is 0.
  EXPECT_DOUBLE_EQ(BookBarBidWidth(300, 100), 131.25);
  EXPECT_DOUBLE_EQ(BookBarBidWidth(0, 100), 0);
  EXPECT_DOUBLE_EQ(BookBarBidWidth(100, 0), 175);

  BookSnapshot book;
  book.fill("--");
  book[11] = "300";
  book[16] = "100";
  RecordingCanvas canvas;
  const ColourSettings c = Colours();
  DrawBookPanel(canvas, book, c, 8000);
  const auto rects = canvas.Of(Op::Rect);
  ASSERT_EQ(rects.size(), 2u);
  EXPECT_EQ(rects[0].colour, c.TICK_COLOR_UP);
  EXPECT_EQ(rects[0].x1, 140);
  EXPECT_EQ(rects[0].y1, 116);
  EXPECT_EQ(rects[0].x2, 270);  // 131.25 pixels: columns 140 .. 270
  EXPECT_EQ(rects[0].y2, 122);
  EXPECT_EQ(rects[1].colour, c.TICK_COLOR_DOWN);
  // The ask half starts one pixel after the bid half and ends at 314, one short of 140 + 175.
  EXPECT_EQ(rects[1].x1, 271);
  EXPECT_EQ(rects[1].x2, 314);
}

}  // namespace
}  // namespace kestrel::test
