// The real kestrel-snap on a generated day: the pictures it writes, read back
// at a few places, and its refusals.
#include <gtest/gtest.h>

#include <algorithm>

#include <QImage>
#include <QString>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "ChildProcess.h"
#include "SnapDay.h"
#include "app/PaneLayout.h"
#include "charts/ColourSchemes.h"
#include "charts/QtChartCanvas.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;

constexpr QRgb kBlue = 0xFF0000FF;

struct SnapRun {
  int status = -1;
  std::string output;  // standard output and error together
};

SnapRun Snap(const std::vector<std::string>& args) {
  SnapRun run;
  run.status = test::RunProgram(KESTREL_SNAP, args, &run.output);
  return run;
}

// The status bar's clock pane in a window picture against the same pane drawn
// alone by the status bar widget with `clock`. The pane is the rightmost blue
// field on the bar's third-lowest row, inside a border one pixel in from the
// pane's edges.
void ExpectClockPane(const QImage& shot, const std::string& clock) {
  const int row = shot.height() - 3;
  int right = shot.width() - 1;
  while (right > 0 && shot.pixel(right, row) != kBlue) --right;
  ASSERT_GT(right, 0) << "no blue clock pane";
  int left = right;
  while (left > 0 && shot.pixel(left - 1, row) == kBlue) --left;
  int top = row;
  while (top > 0 && shot.pixel(right, top - 1) == kBlue) --top;
  const int paneX = left - 2, barY = top - 2;
  const int width = right - left + 5, height = shot.height() - barY;

  CColoredStatusBarCtrl bar;
  for (int pane = 0; pane < 3; ++pane) bar.SetPaneWidth(pane, 0);
  bar.SetPaneWidth(3, width);
  bar.resize(width, height);
  bar.SetPane(3, QString::fromUtf8("　") + QString::fromStdString(clock), 0xFFFFFF, 0xFF0000);
  const QImage alone = bar.grab().toImage();
  int differ = 0;
  for (int y = 1; y < height; ++y)
    for (int x = 1; x < width; ++x)
      if (alone.pixel(x, y) != shot.pixel(paneX + x, barY + y)) ++differ;
  EXPECT_EQ(differ, 0) << "the clock pane does not show " << clock;
}

class SnapProgram : public test::SnapDay {};

// The whole window at 1280x800: the status bar's clock on blue shows the time
// asked for, and the tick list has the settings' background; the user's files
// are only read and the private folder is gone.
TEST_F(SnapProgram, WindowPictureShowsTheClockAndTheSettingsColours) {
  const std::string archiveBytes = ReadFile(archive);
  const std::string settingsBytes = ReadFile(settings);
  const auto settingsTime = fs::last_write_time(settings);
  const fs::path out = dir / "window.png";
  const SnapRun run =
      Snap({archive.string(), "--book", book.string(), "--settings", settings.string(), "--until",
            "09:30:00", "--size", "1280x800", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.output;

  const QImage shot(QString::fromStdString(out.string()));
  ASSERT_FALSE(shot.isNull());
  EXPECT_EQ(shot.width(), 1280);
  EXPECT_EQ(shot.height(), 800);
  ExpectClockPane(shot, "09:30:00");
  // The tick list fills most of the right column's lower part.
  EXPECT_GT(test::CountColour(shot, test::kTickBackground), 500 * 200);

  EXPECT_EQ(ReadFile(archive), archiveBytes);
  EXPECT_EQ(ReadFile(settings), settingsBytes);
  EXPECT_EQ(fs::last_write_time(settings), settingsTime);
  EXPECT_EQ(test::WorkspacesLeft(dir), 0) << "the run left its folder behind";
}

// A pane alone has exactly the size asked for, also one the settings hide
// (chart I is off by default), or without --size the size the default window
// gives it: the right column's width, the rest of its height.
TEST_F(SnapProgram, PanePicturesHaveTheirSize) {
  struct Case {
    const char* pane;
    const char* size;
    int width, height;
  };
  const Case cases[] = {
      {"ticks", "480x360", 480, 360},
      {"chart1", "640x200", 640, 200},
      {"ticks", nullptr, PaneLayout::RightColumnWidth(1920) - PaneLayout::kBarSize, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.pane) + " " + (c.size ? c.size : "as laid out"));
    const fs::path out = dir / (std::string(c.pane) + ".png");
    std::vector<std::string> args = {archive.string(), "--settings", settings.string(),
                                     "--until",        "09:15:00",   "--pane",
                                     c.pane,           "--out",      out.string()};
    if (c.size != nullptr) args.insert(args.end(), {"--size", c.size});
    const SnapRun run = Snap(args);
    ASSERT_EQ(run.status, 0) << run.output;
    const QImage shot(QString::fromStdString(out.string()));
    ASSERT_FALSE(shot.isNull());
    EXPECT_EQ(shot.width(), c.width);
    if (c.height > 0) {
      EXPECT_EQ(shot.height(), c.height);
    }
    if (std::string(c.pane) == "ticks") {
      // Between the rows' texts the list is its background.
      EXPECT_GT(test::CountColour(shot, test::kTickBackground), shot.width() * shot.height() / 2);
    }
  }
}

// The order panels and the account window float beside the window: --pane
// pictures them at the size the settings keep (the ladder 274 + 1 by 370),
// the ladder with the last trade's row marked in the middle of its list, the
// account window on its deals tab with the script's deals.
TEST_F(SnapProgram, OrderPanelAndAccountPictures) {
  test::WriteFile(dir / "orders.txt", "09:10:00,market,buy,2\n09:12:00,market,sell,1\n");
  for (const char* pane : {"ladder", "simple", "easy", "account"}) {
    SCOPED_TRACE(pane);
    const fs::path out = dir / (std::string(pane) + ".png");
    const SnapRun run = Snap({archive.string(), "--settings", settings.string(), "--orders",
                              (dir / "orders.txt").string(), "--until", "09:15:00", "--pane", pane,
                              "--out", out.string()});
    ASSERT_EQ(run.status, 0) << run.output;
    // Windows shown offscreen ask for what only a screen has; nobody needs telling.
    EXPECT_EQ(run.output.find("does not support"), std::string::npos) << run.output;
    const QImage shot(QString::fromStdString(out.string()));
    ASSERT_FALSE(shot.isNull());
    if (std::string(pane) == "account") {
      EXPECT_EQ(shot.size(), QSize(500, 321));
      // The deals list in its light cyan.
      EXPECT_GT(test::CountColour(shot, qRgb(222, 255, 255)), 20000);
      continue;
    }
    if (std::string(pane) != "ladder") continue;
    EXPECT_EQ(shot.size(), QSize(275, 370));
    int markerTop = shot.height(), markerBottom = -1;
    for (int y = 0; y < shot.height(); ++y)
      for (int x = 0; x < shot.width(); ++x)
        if (shot.pixel(x, y) == qRgb(227, 100, 100)) {
          markerTop = std::min(markerTop, y);
          markerBottom = std::max(markerBottom, y);
        }
    ASSERT_GE(markerBottom, 0) << "no last-trade row";
    EXPECT_LE(markerBottom - markerTop, 16);
    EXPECT_NEAR((markerTop + markerBottom) / 2, shot.height() / 2, 40);
    EXPECT_GT(test::CountColour(shot, qRgb(255, 212, 212)), 2000);  // the buy columns
  }
}

// Chart II on the futures at 10:00, alone at 640x400: its picture sits below
// the caption strip at (1, 23) and shows the frame, the reference line and
// the morning's slot bars at their coordinates.
TEST_F(SnapProgram, ChartPictureHasItsFrameAndData) {
  const fs::path out = dir / "chart2.png";
  const SnapRun run =
      Snap({archive.string(), "--settings", settings.string(), "--until", "10:00:00", "--pane",
            "chart2", "--size", "640x400", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  const QImage shot(QString::fromStdString(out.string()));
  ASSERT_EQ(shot.size(), QSize(640, 400));
  const ColourSettings colours;
  auto rgb = [](int32_t ref) { return ChartColour(ref).rgb(); };
  const int left = 1, top = 23, h = 400 - 22;
  const double band = (h - 34) * 0.7;  // the default 30 % volume band
  EXPECT_EQ(shot.pixel(left + 55, top + 100), rgb(colours.WAVE_COLOR_LEFT));
  EXPECT_EQ(shot.pixel(left + 640 - 10, top + 100), rgb(colours.WAVE_COLOR_RIGHT));
  EXPECT_EQ(shot.pixel(left + 300, top + h - 25), rgb(colours.WAVE_COLOR_DOWN));
  EXPECT_EQ(shot.pixel(left + 300, top + static_cast<int>(std::floor(band + 0.5))),
            rgb(colours.WAVE_COLOR_VOLSEP));
  // After 10:00 nothing is drawn: the reference line runs on alone.
  const int middle = top + static_cast<int>(std::floor((band - 24) / 2 + 24 + 0.5));
  EXPECT_EQ(shot.pixel(left + 560, middle), rgb(colours.WAVE_COLOR_EQLINE));
  // The slot bars from 08:45 to 10:00 fill the left of the price band.
  int bars = 0;
  const double slot = (640 - 75) / 900.0;
  for (int y = top + 27; y < top + band - 2; ++y)
    for (int x = left + 65; x < left + 65 + static_cast<int>(225 * slot); ++x)
      bars += shot.pixel(x, y) == rgb(colours.WAVE_COLOR_FLINE);
  EXPECT_GT(bars, 300);
}

// Chart II on 5-minute K-lines with the deals of an order script, at 16x
// (the top speed skips deal marks): candles, the moving average and the buy
// and sell marks are in the picture.
TEST_F(SnapProgram, KLinePictureShowsCandlesAveragesAndDeals) {
  test::WriteFile(dir / "kline.ini",
                  "[UI]\r\nRUN_SPEED=16\r\nDRAW2_VIEWMODE=9\r\nDRAW2_KLINE_TRADE=1\r\n"
                  "[TECH]\r\nMIN5K_AVG1_USE=1\r\nMIN5K_AVG1_PARA=3\r\n"
                  "MIN5K_AVG1_COLOR=8421631\r\n");
  test::WriteFile(dir / "orders.txt", "09:12:00,market,buy,2\n09:31:00,market,sell,2\n");
  const fs::path out = dir / "kline.png";
  const SnapRun run = Snap({archive.string(), "--settings", (dir / "kline.ini").string(),
                            "--orders", (dir / "orders.txt").string(), "--until", "10:00:00",
                            "--pane", "chart2", "--size", "900x500", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  const QImage shot(QString::fromStdString(out.string()));
  ASSERT_EQ(shot.size(), QSize(900, 500));
  const ColourSettings colours;
  auto count = [&shot](int32_t ref) { return test::CountColour(shot, ChartColour(ref).rgb()); };
  EXPECT_GT(count(colours.KLINE_COLOR_KUP) + count(colours.KLINE_COLOR_KDOWN), 2000);
  EXPECT_GT(count(8421631), 0);  // the average's line
  EXPECT_GT(count(colours.KLINE_COLOR_TBUY), 10);
  EXPECT_GT(count(colours.KLINE_COLOR_TSELL), 10);
}

// The script runs as in kestrel-sim; its "end" ends the session with the
// window's command, and what could not run before the picture's time is said.
TEST_F(SnapProgram, ScriptEndsTheSessionAndReportsWhatDidNotRun) {
  test::WriteFile(dir / "orders.txt",
                  "09:00:00,market,buy,1\n"
                  "09:01:00,cancel,7\n"
                  "09:05:00,end\n"
                  "09:06:00,market,sell,1\n"
                  "10:00:00,market,sell,1\n");
  const fs::path out = dir / "ended.png";
  const SnapRun run =
      Snap({archive.string(), "--settings", settings.string(), "--orders",
            (dir / "orders.txt").string(), "--until", "09:30:00", "--out", out.string()});
  ASSERT_EQ(run.status, 0) << run.output;
  EXPECT_NE(run.output.find("kestrel-snap: line 2: no pending order 0007 to cancel\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.output.find("kestrel-snap: line 4: 09:06:00 market not run: the day ended at "
                            "09:05:00\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(run.output.find("line 5"), std::string::npos) << "10:00 lies after the picture";
  EXPECT_TRUE(fs::is_regular_file(out));
}

// Every refusal: a non-zero status (2 for the command line), a message naming
// the fault, no picture, and an earlier picture left as it was.
TEST_F(SnapProgram, RefusesBadInputWithoutWritingAPicture) {
  fs::create_directories(dir / "bad");
  test::WriteFile(dir / "bad/TICK_2013_05_06.zip", "not a zip at all");
  test::WriteFile(dir / "orders.txt", "09:00:00,buy,market,1\n");
  test::WriteFile(dir / "kept.png", "an earlier picture");
  const std::string a = archive.string();
  const std::string s = settings.string();
  const std::string out = (dir / "out.png").string();
  struct Case {
    const char* name;
    std::vector<std::string> args;
    int status;
    const char* message;
  };
  const Case cases[] = {
      {"missing archive",
       {(dir / "none.zip").string(), "--until", "09:00:00", "--out", out},
       1,
       "kestrel-snap: no such archive: "},
      {"not a zip",
       {(dir / "bad/TICK_2013_05_06.zip").string(), "--until", "09:00:00", "--out", out},
       1,
       "kestrel-snap: 錯誤: 無法開啟壓縮檔:TICK_2013_05_06.zip"},
      {"bad time", {a, "--until", "9:00", "--out", out}, 2, "--until must be a time HH:MM:SS"},
      {"time out of range",
       {a, "--until", "14:00:00", "--out", out},
       2,
       "--until must lie from 08:45:00 to 13:45:00"},
      {"bad size", {a, "--until", "09:00:00", "--size", "big", "--out", out}, 2, "--size must be"},
      {"size too small",
       {a, "--until", "09:00:00", "--size", "640x480", "--out", out},
       2,
       "smaller than the least window of 800x600"},
      {"unknown pane", {a, "--until", "09:00:00", "--pane", "clock", "--out", out}, 2, "pane"},
      {"missing settings",
       {a, "--settings", (dir / "none.ini").string(), "--until", "09:00:00", "--out", out},
       1,
       "no such settings file: "},
      {"bad script line",
       {a, "--orders", (dir / "orders.txt").string(), "--until", "09:00:00", "--out", out},
       1,
       "orders.txt line 1: unknown action 'buy'"},
      {"no such output folder",
       {a, "--until", "09:00:00", "--out", (dir / "none/out.png").string()},
       1,
       "no such folder"},
      {"bad archive over an earlier picture",
       {(dir / "bad/TICK_2013_05_06.zip").string(), "--settings", s, "--until", "09:00:00", "--out",
        (dir / "kept.png").string()},
       1,
       "無法開啟壓縮檔"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const SnapRun run = Snap(c.args);
    EXPECT_EQ(run.status, c.status);
    EXPECT_NE(run.output.find(c.message), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out));
    EXPECT_FALSE(fs::exists(dir / "none"));
  }
  EXPECT_EQ(ReadFile(dir / "kept.png"), "an earlier picture");
  EXPECT_EQ(test::WorkspacesLeft(dir), 0) << "a run left its folder behind";
}

}  // namespace
}  // namespace kestrel
