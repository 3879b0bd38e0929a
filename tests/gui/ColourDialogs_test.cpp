/*
 * Opens the colour dialogs through main-window commands and checks that backgrounds, presets, the
 * shape width and the candle colours reach both the stored colours and the painted panes. The
 * fixture shows every pane, loads the small day with a real book, opens the session and replays to
 * 09:05, so each pane has content to paint. Choose scripts one dialog through ModalDriver: it
 * swaps the colour picker for a function that returns the wanted colour, clicks the swatch, then
 * presses the ok button. Corner reads back one pixel near a pane's bottom-right edge.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include "ChartDay.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "app/CommandRules.h"
#include "app/PaneLayout.h"
#include "colours/DlgColorSet.h"
#include "widgets/ColoredStatusBar.h"

namespace kestrel::test {
namespace {

// Every pane shown on the small day, a few minutes into its session.
class ColourChanges : public FrameFixture {
 protected:
  void SetUp() override {
    AppConfig config = Config();
    config.settings.VIEW_STOCKLIST = 1;
    config.settings.VIEW_DRAW1 = 1;
    config.settings.VIEW_BIAS = 1;
    config.settings.VIEW_ORDER = 1;
    config.settings.DRAW1_VIEWMODE = 8;  // K-lines in chart I
    config.settings.RUN_SPEED = 32;
    Make(std::move(config), 1920, {1600, 1000});
    *Ctx().day = *SmallChartDay();
    // The real-book flag is set before ShowBestFive and before the charts are told of the day.
    Ctx().day->hasRealBook = true;
    frame->ShowBestFive(true);
    Ctx().stockList.Refill(*Ctx().day);
    frame->ChartsDayLoaded();
    Ctx().engine.OpenSession();
    // With the heartbeat stopped, only the manual clock moves the replay to 09:05.
    frame->StopHeartbeatTimer();
    ReplayUntil(Ctx(), clock, 9 * 3600 + 5 * 60);
    QApplication::processEvents();
  }
  // The colour at a point near the bottom-right corner of a pane, where no
  // line or text is drawn.
  QColor Corner(QWidget& pane, QPoint inset = {12, 12}) {
    const QImage image = pane.grab().toImage();
    // Example: the default inset on a 400 by 300 grab samples pixel (388, 288).
    return image.pixelColor(image.width() - inset.x(), image.height() - inset.y());
  }
  // Opens the dialog of `command`, picks `colour` for `key` and presses "確定".
  void Choose(int32_t command, const char* key, QColor colour) {
    ModalDriver driver;
    driver.Then<CDlgColorSet>([key, colour](CDlgColorSet& dialog) {
      // The swatch click calls this function instead of a picker, so no second modal dialog opens.
      dialog.SetChooseColour([colour](QWidget*, const QColor&) { return colour; });
      QTest::mouseClick(dialog.Swatch(key), Qt::LeftButton);
      QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(frame->RunCommand(command));
    QApplication::processEvents();
  }
};

// Each pane's background follows its section's colour once the dialog applies it.
TEST_F(ColourChanges, EveryPanesBackgroundFollowsItsSection) {
  struct Case {
    int32_t command;
    const char* key;
    int column, row;
    QPoint inset;
  };
  using L = PaneLayout;
  // Command 33057 appears twice because one index colour covers both the summary and the best-five
  // panes.
  const Case cases[] = {
      {33055, "WAVE_COLOR_BK", CMainFrame::kLeft, L::kChart2, {4, 4}},
      {33051, "KLINE_COLOR_BK", CMainFrame::kLeft, L::kChart1, {4, 24}},  // above its scroll bar
      {33064, "TECH_COLOR_BK", CMainFrame::kLeft, L::kAnalysis, {4, 4}},
      {33053, "STOCK_COLOR_BK", CMainFrame::kLeft, L::kStockList, {30, 8}},
      {33057, "INDEX_COLOR_BK", CMainFrame::kRight, L::kSummary, {4, 4}},
      {33057, "INDEX_COLOR_BK", CMainFrame::kRight, L::kBestFive, {4, 4}},
      {33060, "TRADE_COLOR_BK", CMainFrame::kRight, L::kOrderReport, {30, 8}},
      {33062, "TICK_COLOR_BK", CMainFrame::kRight, L::kTickList, {30, 8}},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.key) + " row " + std::to_string(c.row));
    QWidget& pane = *frame->Pane(c.column, c.row);
    ASSERT_TRUE(pane.isVisible());
    // Each case gets its own colour, e.g. (30, 60, 90) for the first and (50, 60, 100) for the
    // second.
    const QColor colour(30 + 20 * n, 60, 90 + 10 * n);
    ++n;
    // If the pane already showed the colour, the check after Choose would prove nothing.
    ASSERT_NE(Corner(pane, c.inset), colour);
    Choose(c.command, c.key, colour);
    EXPECT_EQ(Corner(pane, c.inset), colour);
  }
}

TEST_F(ColourChanges, TheWholeWindowPresetsAskFirst) {
  QWidget& ticks = *frame->Pane(CMainFrame::kRight, PaneLayout::kTickList);
  const QColor black = Corner(ticks, {30, 8});
  // A single No declines the first run of the preset, so the tick list's corner stays as it was.
  prompter.answers = {PromptAnswer::No};
  ASSERT_TRUE(frame->RunCommand(kCmdWhitePreset));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, "這會將全部視窗顏色調整成預設的白底畫面，您確定嗎？");
  EXPECT_EQ(prompter.shown[0].caption, "提示");
  EXPECT_EQ(Corner(ticks, {30, 8}), black);
  // The second run is answered Yes, and the stored tick background and the painted corner both
  // take the preset value.
  prompter.answers.push_back(PromptAnswer::Yes);
  ASSERT_TRUE(frame->RunCommand(kCmdWhitePreset));
  QApplication::processEvents();
  EXPECT_EQ(Ctx().config.colours.TICK_COLOR_BK, 16580607);
  EXPECT_EQ(Corner(ticks, {30, 8}), ColourFromRef(16580607));
}

// "取消" after "黑底" keeps the preset: the preset button has applied it.
TEST_F(ColourChanges, CancelAfterAPresetKeepsIt) {
  Ctx().config.colours.KLINE_COLOR_TSELECT = 65535;
  // Any prompt with no scripted answer gets Yes, so the preset's confirmation goes through.
  prompter.fallback = PromptAnswer::Yes;
  ModalDriver driver;
  driver.Then<CDlgColorSet>([](CDlgColorSet& dialog) {
    QTest::mouseClick(dialog.findChild<QPushButton*>("black"), Qt::LeftButton);
    QTest::mouseClick(dialog.findChild<QPushButton*>("cancel"), Qt::LeftButton);
  });
  ASSERT_TRUE(frame->RunCommand(33051));
  ASSERT_FALSE(prompter.shown.empty());
  EXPECT_EQ(prompter.shown[0].text, "這會將K線圖顏色調整成預設的黑底畫面，您確定嗎？");
  // The black preset has already replaced the value set above, and Cancel does not restore it.
  EXPECT_EQ(Ctx().config.colours.KLINE_COLOR_TSELECT, 16776960);
}

TEST_F(ColourChanges, TheShapeWidthMustBeOneToFive) {
  Ctx().config.colours.SHAPE_COLOR_WIDTH = 3;
  // "0" and "6" lie outside 1 to 5 and the empty field is refused. Each refusal shows one prompt
  // with no caption and keeps the width at 3, while "2" is stored with no prompt.
  for (const char* width : {"0", "6", "", "2"}) {
    SCOPED_TRACE(width);
    prompter.shown.clear();
    ModalDriver driver;
    driver.Then<CDlgColorSet>([width](CDlgColorSet& dialog) {
      // The cast relies on the shape command opening the shape subclass of the dialog.
      auto& shape = static_cast<CDlgShapeColorSet&>(dialog);
      shape.WidthBox()->setText(width);
      QTest::mouseClick(dialog.findChild<QPushButton*>("ok"), Qt::LeftButton);
    });
    ASSERT_TRUE(frame->RunCommand(kCmdShapeColours));
    if (std::string(width) == "2") {
      EXPECT_TRUE(prompter.shown.empty());
      EXPECT_EQ(Ctx().config.colours.SHAPE_COLOR_WIDTH, 2);
    } else {
      ASSERT_EQ(prompter.shown.size(), 1u);
      EXPECT_EQ(prompter.shown[0].text, "線條粗細必須介於1-5");
      EXPECT_EQ(prompter.shown[0].caption, "");
      EXPECT_EQ(Ctx().config.colours.SHAPE_COLOR_WIDTH, 3);
    }
  }
}

// "顏色設定" sets the candles' colours, and the older keys with them.
TEST_F(ColourChanges, TheCandleDialogDrivesTheKLineColours) {
  // Picking pure blue stores 0xFF0000: the stored value keeps blue in its high byte and red in its
  // low byte.
  Choose(kCmdCandleColours, "KLINE_COLOR_KUP", QColor(0, 0, 255));
  EXPECT_EQ(Ctx().config.colours.KLINE_COLOR_KUP, 0xFF0000);
  // The older KUP_COLOR key receives the same value, and KDOWN_COLOR mirrors the stored down
  // colour.
  EXPECT_EQ(Ctx().settings.KUP_COLOR, 0xFF0000);
  EXPECT_EQ(Ctx().settings.KDOWN_COLOR, Ctx().config.colours.KLINE_COLOR_KDOWN);
}

}  // namespace
}  // namespace kestrel::test
