#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "charts/ColourSchemes.h"
#include "charts/QtChartCanvas.h"
#include "panels/BookPanel.h"
#include "panels/MarketSummary.h"
#include "panels/Right5BView.h"
#include "panels/RightUpView.h"

namespace kestrel::test {
namespace {

QColor Rgb(int32_t ref) {
  return ChartColour(ref);
}

// The leftmost column in [from, to) with a pixel other than `background` in
// rows [top, bottom); -1 when there is none.
int FirstInk(const QImage& image, int from, int to, int top, int bottom, QColor background) {
  for (int x = from; x < to; ++x)
    for (int y = top; y < bottom; ++y)
      if (image.pixelColor(x, y) != background) return x;
  return -1;
}

TEST(SummaryPicture, ColumnsOfANarrowScreenStartAt22_132_242) {
  TradingDay day;
  day.futuresReference = 8000;
  day.lastPrice = 8015;
  day.openPrice = 8001;
  day.futuresTop = 8020;
  day.futuresBottom = 7990;
  const ColourSettings colours;
  QImage image(360, 205, QImage::Format_ARGB32_Premultiplied);
  ChartTextCache texts;
  QtChartCanvas canvas(image, texts);
  DrawSummaryPanel(canvas, SummaryInput{day, colours, image.width(), 1024, true});

  const QColor background = Rgb(colours.INDEX_COLOR_BK);
  const int columns[3] = {22, 132, 242};
  for (int group = 0; group < 2; ++group) {
    const int top = group == 0 ? 23 : 128;
    for (int c = 0; c < 3; ++c) {
      SCOPED_TRACE(testing::Message() << "group " << group << " column " << c);
      // The label's ink starts at its column (a glyph's side bearing is a pixel
      // or two), and nothing of the cell lies left of it.
      const int ink = FirstInk(image, columns[c] - 8, columns[c] + 30, top, top + 12, background);
      EXPECT_GE(ink, columns[c]);
      EXPECT_LE(ink, columns[c] + 2);
    }
  }
  // The futures price is in the up colour, its label in the text colour.
  const int valueInk = FirstInk(image, 62, 120, 20, 36, background);
  EXPECT_GE(valueInk, 62);
  EXPECT_LE(valueInk, 64);

  // Frames: 3 pixels on the lines at y = 12 and y = 97, from x = 10 to W - 10;
  // the caption's patch interrupts the top one.
  const QColor frame = Rgb(colours.INDEX_COLOR_LEFT);
  for (int y : {11, 12, 13, 96, 97, 98}) EXPECT_EQ(image.pixelColor(150, y), frame) << y;
  EXPECT_EQ(image.pixelColor(150, 10), background);
  EXPECT_EQ(image.pixelColor(150, 14), background);
  EXPECT_EQ(image.pixelColor(10, 50), frame);
  EXPECT_EQ(image.pixelColor(350, 50), frame);
  EXPECT_EQ(image.pixelColor(101, 12), frame);
  EXPECT_NE(image.pixelColor(22, 12), frame);
  // The cash frame is translucent: between the frame colour and the background.
  const QColor cash = image.pixelColor(150, 117);
  EXPECT_NE(cash, frame);
  EXPECT_NE(cash, background);
}

class BookPicture : public ::testing::Test {
 protected:
  QImage Draw(const BookSnapshot& book) {
    QImage image(400, 130, QImage::Format_ARGB32_Premultiplied);
    QtChartCanvas canvas(image, texts);
    DrawBookPanel(canvas, book, colours, 8000);
    return image;
  }
  static BookSnapshot Dashes() {
    BookSnapshot b;
    b.fill("--");
    return b;
  }
  ColourSettings colours;
  ChartTextCache texts;
};

TEST_F(BookPicture, RatioBarOf300To100) {
  BookSnapshot book = Dashes();
  book[11] = "300";
  book[16] = "100";
  const QImage image = Draw(book);
  const QColor up = Rgb(colours.TICK_COLOR_UP), down = Rgb(colours.TICK_COLOR_DOWN),
               eq = Rgb(colours.TICK_COLOR_EQ);
  // 131.25 pixels of bid share from x = 140: columns 140 .. 270, the outline over
  // its first column.
  for (int y = 117; y <= 121; ++y) {
    EXPECT_EQ(image.pixelColor(141, y), up);
    EXPECT_EQ(image.pixelColor(270, y), up);
    EXPECT_EQ(image.pixelColor(271, y), down);
    EXPECT_EQ(image.pixelColor(313, y), down);
    EXPECT_EQ(image.pixelColor(140, y), eq);
    EXPECT_EQ(image.pixelColor(314, y), eq);
  }
  for (int x : {140, 200, 271, 314}) {
    EXPECT_EQ(image.pixelColor(x, 116), eq);
    EXPECT_EQ(image.pixelColor(x, 122), eq);
  }
  EXPECT_NE(image.pixelColor(315, 119), eq);
  EXPECT_NE(image.pixelColor(200, 123), eq);
}

TEST_F(BookPicture, NoTotalsDrawTheOutlineOnly) {
  const QImage image = Draw(Dashes());
  const QColor background = Rgb(colours.INDEX_COLOR_BK);
  for (int x = 141; x <= 313; ++x)
    for (int y = 117; y <= 121; ++y) ASSERT_EQ(image.pixelColor(x, y), background) << x << "," << y;
  EXPECT_EQ(image.pixelColor(140, 119), Rgb(colours.TICK_COLOR_EQ));
}

TEST_F(BookPicture, HeaderIsUnderlinedAndRowsSitAtTheirBoxes) {
  BookSnapshot book = Dashes();
  book[1] = "8000";  // the reference: level colour
  book[6] = "8001";
  book[11] = "12";
  book[16] = "7";
  const QImage image = Draw(book);
  const QColor background = Rgb(colours.INDEX_COLOR_BK);
  // Each header has a line under it: a row below the glyphs where a run of
  // the header colour spans most of the text's width.
  const QColor header = Rgb(colours.INDEX_COLOR_NUMBER);
  for (int x : {60, 140, 260, 340}) {
    SCOPED_TRACE(x);
    int longest = 0;
    for (int y = 5; y < 30; ++y) {
      int run = 0;
      for (int i = x; i < x + 40; ++i) run = image.pixelColor(i, y) == header ? run + 1 : 0;
      longest = std::max(longest, run);
    }
    EXPECT_GE(longest, 30);
  }
  // Row 1: the bid price's ink is the level colour, the ask price's the up
  // colour; the ask volume's ink ends at the right edge of its box.
  auto inkOf = [&](int from, int to, QColor colour) {
    int n = 0;
    for (int x = from; x < to; ++x)
      for (int y = 30; y < 45; ++y) n += image.pixelColor(x, y) == colour;
    return n;
  };
  EXPECT_GT(inkOf(140, 190, Rgb(colours.TICK_COLOR_EQ)), 10);
  EXPECT_GT(inkOf(260, 310, Rgb(colours.TICK_COLOR_UP)), 10);
  EXPECT_GT(inkOf(60, 110, Rgb(colours.TICK_COLOR_OUTER)), 5);
  int last = -1;
  for (int x = 340; x < 400; ++x)
    for (int y = 30; y < 45; ++y)
      if (image.pixelColor(x, y) != background) last = x;
  EXPECT_GE(last, 385);
  EXPECT_LE(last, 390);
}

// The panes in the window, following a replay of a day with a book.
class QuotePanes : public FrameFixture {
 protected:
  void MakeWithBook(int32_t speed) {
    AppConfig config = Config();
    config.settings.RUN_SPEED = speed;
    config.settings.REAL_5B = 1;
    Make(std::move(config));
    *Ctx().day = *SmallChartDay();
    Ctx().day->hasRealBook = true;
    for (int32_t s = 0; s < 60; ++s) {
      const int32_t t = 9 * 3600 + 5 * s;  // a line every 5 s from 09:00
      Ctx().day->bookLines.push_back(TimeText(t) + ",8001," + std::to_string(10 + s) +
                                     ",8000,2,7999,3,7998,4,7997,5,8002,6,8003,7,8004,8,8005,"
                                     "9,8006,10");
    }
    frame->ShowBestFive(true);
    frame->ChartsDayLoaded();
    Ctx().engine.OpenSession();
    frame->StopHeartbeatTimer();
    QApplication::processEvents();
  }
  void Replay(int32_t secondsOfDay) {
    ReplayUntil(Ctx(), clock, secondsOfDay);
    QApplication::processEvents();
  }
  const BookSnapshot& Book() { return frame->BestFiveView()->Book(); }
};

TEST_F(QuotePanes, BookFollowsTheReplayBelowSpeed16) {
  MakeWithBook(8);
  EXPECT_TRUE(frame->BestFiveView()->isVisible());
  Replay(9 * 3600 - 10);
  EXPECT_EQ(Book()[0], "--");
  Replay(9 * 3600 + 3);
  EXPECT_EQ(Book()[0], "09000000");
  EXPECT_EQ(Book()[11], "10");
  Replay(9 * 3600 + 5);
  EXPECT_EQ(Book()[0], "09000500");
}

TEST_F(QuotePanes, FromSpeed16TheBookWaitsForAPaint) {
  MakeWithBook(16);
  Replay(9 * 3600 + 12);
  EXPECT_EQ(Book()[0], "--");  // no beat looked it up
  frame->BestFiveView()->repaint();  // an expose, e.g. the window uncovered
  EXPECT_EQ(Book()[0], "09001000");
}

TEST_F(QuotePanes, SummaryShowsTheNewestTradeAndIndex) {
  MakeWithBook(8);
  Replay(9 * 3600 + 30);
  const TradingDay& day = *Ctx().day;
  ASSERT_NE(day.lastPrice, 0);
  ASSERT_NE(day.indexNow, 0);
  // The kept picture was redrawn with the figures now in the day: drawing them
  // afresh gives the same pixels.
  CRightUpView& view = *frame->SummaryView();
  QImage fresh(view.Picture().size(), view.Picture().format());
  ChartTextCache texts;
  QtChartCanvas canvas(fresh, texts);
  DrawSummaryPanel(canvas, SummaryInput{day, Ctx().config.colours, fresh.width(), 1920, true});
  EXPECT_EQ(view.Picture(), fresh);
}

}  // namespace
}  // namespace kestrel::test
