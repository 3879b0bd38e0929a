// kestrel-snap's run in process: the picture does not depend on how often the
// window's events are processed during the replay; a loaded day shows its
// analysis chart.
#include "Snapper.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QString>
#include <sstream>
#include <string>

#include "SnapDay.h"

namespace kestrel::snap {
namespace {

namespace fs = std::filesystem;

class Snapper : public test::SnapDay {};

// Every pane shown and an order report with lines: batching the events (as
// the program does) against processing them after every heartbeat, as the
// live window does.
TEST_F(Snapper, BatchedEventsGiveTheSamePicture) {
  test::WriteFile(dir / "all.ini",
                  "[UI]\r\nRUN_SPEED=32\r\nVIEW_STOCKLIST=1\r\nVIEW_DRAW1=1\r\nVIEW_BIAS=1\r\n"
                  "VIEW_ORDER=1\r\n");
  test::WriteFile(dir / "orders.txt",
                  "08:50:00,market,buy,2\n"
                  "09:00:00,market,sell,1\n"
                  "09:02:00,limit,buy,1,1\n");
  std::string pictures[2];
  for (int batch : {1, FrameReplay::kEventsEvery}) {
    SCOPED_TRACE(batch);
    const fs::path out = dir / ("every" + std::to_string(batch) + ".png");
    SnapOptions o;
    ASSERT_EQ(
        ParseSnapOptions({archive.string(), "--book", book.string(), "--settings",
                          (dir / "all.ini").string(), "--orders", (dir / "orders.txt").string(),
                          "--until", "09:10:00", "--out", out.string()},
                         &o),
        "");
    std::ostringstream err;
    ASSERT_EQ(RunSnap(o, err, batch), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    pictures[batch == 1 ? 0 : 1] = test::ReadFile(out);
  }
  EXPECT_GT(pictures[0].size(), 1000u);
  EXPECT_TRUE(pictures[0] == pictures[1]) << "the pictures differ";
}

// A day loaded with the analysis pane on MACD issues MACD again: chart II,
// which has shown no K-lines, takes 1-minute bars, and the pane draws the
// morning's histogram and lines in their colours.
TEST_F(Snapper, LoadedDayIssuesTheAnalysisChart) {
  test::WriteFile(dir / "macd.ini",
                  "[UI]\r\nRUN_SPEED=32\r\nVIEW_BIAS=1\r\nTECH_VIEWMODE=3\r\n"
                  "[TECHCOLOR]\r\nTECH_COLOR_LINE1=4227327\r\nTECH_COLOR_LINE2=16744576\r\n");
  const fs::path out = dir / "macd.png";
  SnapOptions o;
  ASSERT_EQ(ParseSnapOptions(
                {archive.string(), "--settings", (dir / "macd.ini").string(), "--until", "09:30:00",
                 "--pane", "analysis", "--size", "700x200", "--out", out.string()},
                &o),
            "");
  std::ostringstream err;
  ASSERT_EQ(RunSnap(o, err, FrameReplay::kEventsEvery), 0) << err.str();
  const QImage shot(QString::fromStdString(out.string()));
  ASSERT_EQ(shot.size(), QSize(700, 200));
  const int line1 = test::CountColour(shot, 0xFFFF8040);  // 4227327 as 0x00BBGGRR
  const int line2 = test::CountColour(shot, 0xFF8080FF);
  EXPECT_GT(line1 + line2, 200) << line1 << " " << line2;
}

}  // namespace
}  // namespace kestrel::snap
