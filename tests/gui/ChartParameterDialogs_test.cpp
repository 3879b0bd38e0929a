/*
 * Tests the seven chart parameter dialogs, each built against the fixture's settings and its
 * ScriptedPrompter. Table-driven tests check every dialog's caption, texts, digit-only fields, and
 * that cancel stores nothing. Per-dialog tests type into fields, press the confirm button and
 * check which settings were stored and which warnings the prompter recorded. A refused confirm
 * keeps the dialog open, and the dialog may already have stored the rows it checked before the
 * failing one. ModalDriver runs queued steps against each modal dialog that opens in turn, so
 * exec() and the colour picker can be driven without blocking.
 */
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QColorDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

#include "ModalDriver.h"
#include "app/AppSettings.h"
#include "charts/DlgAvgLine.h"
#include "charts/DlgKDSet.h"
#include "charts/DlgKScale.h"
#include "charts/DlgMACDSet.h"
#include "charts/DlgVolRatio.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"

namespace kestrel::test {
namespace {

using Dialog = std::unique_ptr<CDlgParameterBase>;
using MakeDialog = std::function<Dialog(AppSettings&, Prompter&)>;

// Wraps construction of a concrete dialog in a function, so one table can hold dialogs of
// different types as CDlgParameterBase pointers.
template <typename T>
MakeDialog Maker() {
  return [](AppSettings& s, Prompter& p) { return std::make_unique<T>(s, p); };
}

// Types key by key, so each dialog's input filtering sees every character the way it sees a user's
// typing.
void Type(QLineEdit* field, const QString& text) {
  field->clear();
  QTest::keyClicks(field, text);
}

// A real left click, so the button's click handling runs as it does for the user.
void Click(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton);
}

// The number settings whose values differ between two settings, sorted.
std::vector<std::string> Changed(const AppSettings& before, const AppSettings& after) {
  // Only entries with an int member pointer are compared. Sorting lets a test compare against a
  // fixed list; for example, a KD confirm that changes Day and 30-minute gives {"DAYK_KD_PARA",
  // "MIN30K_KD_PARA"}.
  std::vector<std::string> keys;
  for (const SettingKey& k : SettingKeys())
    if (k.intField && before.*k.intField != after.*k.intField) keys.push_back(k.key);
  std::sort(keys.begin(), keys.end());
  return keys;
}

using Shown = std::vector<std::pair<std::string, std::string>>;

// The prompts in the order they were shown, as text and caption pairs.
Shown ShownBy(const ScriptedPrompter& prompter) {
  Shown shown;
  for (const auto& s : prompter.shown) shown.push_back({s.text, s.caption});
  return shown;
}

class ChartParameterDialogs : public ::testing::Test {
 protected:
  // The settings of a fresh setup.ini, and no prompt shown.
  void Fresh() {
    // The tests rely on these defaults, for example a KD window of 9, volume ratios of 30 and a
    // K-line range of 4000 to 10000.
    settings = ReadAppSettings(ProfileFile());
    // Clearing the prompter keeps each loop iteration's warnings apart.
    prompter.shown.clear();
  }
  void SetUp() override { Fresh(); }

  // Shows the dialog as the menu would, without blocking.
  template <typename T>
  std::unique_ptr<T> Open() {
    auto dialog = std::make_unique<T>(settings, prompter);
    // show() rather than exec(), so the test keeps control and checks isVisible to tell an
    // accepted confirm from a refused one.
    dialog->show();
    return dialog;
  }

  AppSettings settings;
  ScriptedPrompter prompter;
};

// One table row per dialog: a trace name, a factory, the expected window title, the confirm
// button's text and the texts expected besides the buttons.
struct DialogCase {
  const char* name;
  MakeDialog make;
  const char* caption;
  const char* confirm;
  QStringList labels;  // every label, box and button text besides the buttons
};

const DialogCase kDialogs[] = {
    {"average lines",
     Maker<CDlgAvgLine>(),
     "移動平均線設定",
     "確定",
     {"日Ｋ線", "一分Ｋ", "五分Ｋ", "三十分Ｋ", "平均線參數一", "平均線參數二", "平均線參數三",
      "使用"}},
    {"KD", Maker<CDlgKDSet>(), "KD參數設定", "確定", {"日Ｋ線", "一分Ｋ", "五分Ｋ", "30分Ｋ"}},
    {"MACD",
     Maker<CDlgMACDSet>(),
     "MACD參數設定",
     "確定",
     {"日Ｋ線", "一分Ｋ", "五分Ｋ", "30分Ｋ", "DIF短天期", "DIF長天期", "MACD"}},
    {"volume ratio I",
     Maker<CDlgVolRatioSet1>(),
     "走勢圖Ⅰ成交量顯示比率設定",
     "儲存",
     {"成交量佔視窗比率(10%~50%)", "期貨走勢", "加權走勢", "價差走勢", "個股走勢", "Ｋ線走勢"}},
    {"volume ratio II",
     Maker<CDlgVolRatioSet>(),
     "走勢圖Ⅱ成交量顯示比率設定",
     "儲存",
     {"成交量佔視窗比率(10%~50%)", "期貨走勢", "加權走勢", "價差走勢", "個股走勢", "Ｋ線走勢"}},
    {"K-line range I",
     Maker<CDlgKScale1>(),
     "走勢圖I Ｋ線區間設定",
     "儲存",
     {"日Ｋ線", "一分Ｋ", "五分Ｋ", "自動", "指定", "最小", "最大"}},
    {"K-line range II",
     Maker<CDlgKScale2>(),
     "走勢圖II Ｋ線區間設定",
     "儲存",
     {"日Ｋ線", "一分Ｋ", "五分Ｋ", "自動", "指定", "最小", "最大"}},
};

TEST_F(ChartParameterDialogs, ShowTheirCaptionLabelsAndButtons) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    Dialog dialog = c.make(settings, prompter);
    EXPECT_EQ(dialog->windowTitle().toStdString(), c.caption);
    EXPECT_EQ(dialog->ConfirmButton()->text().toStdString(), c.confirm);
    EXPECT_EQ(dialog->CancelButton()->text().toStdString(), "取消");
    QSet<QString> texts;
    for (auto* label : dialog->findChildren<QLabel*>()) texts.insert(label->text());
    for (auto* box : dialog->findChildren<QGroupBox*>()) texts.insert(box->title());
    for (auto* button : dialog->findChildren<QAbstractButton*>()) texts.insert(button->text());
    // Empty texts and both button texts are removed, so only labels are compared. The set also
    // merges repeated texts, such as a period name that appears on several rows.
    texts.remove("");
    texts.remove(c.confirm);
    texts.remove("取消");
    QStringList shown = texts.values();
    shown.sort();
    QStringList expected = c.labels;
    expected.sort();
    EXPECT_EQ(shown, expected);
  }
}

TEST_F(ChartParameterDialogs, FieldsTakeDigitsOnly) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    Dialog dialog = c.make(settings, prompter);
    const auto fields = dialog->findChildren<QLineEdit*>();
    ASSERT_FALSE(fields.isEmpty());
    for (QLineEdit* field : fields) {
      // Each minus sign, letter, point and space is dropped, so "-1a2.3 4" leaves "1234".
      Type(field, "-1a2.3 4");
      EXPECT_EQ(field->text().toStdString(), "1234");
    }
  }
}

TEST_F(ChartParameterDialogs, CancelStoresNothingWhateverWasTyped) {
  for (const DialogCase& c : kDialogs) {
    SCOPED_TRACE(c.name);
    const AppSettings before = settings;
    Dialog dialog = c.make(settings, prompter);
    dialog->show();
    // Every field is changed, every check box toggled and every "指定" button picked, so cancel is
    // tested against a fully edited dialog.
    for (QLineEdit* field : dialog->findChildren<QLineEdit*>()) Type(field, "33");
    for (QCheckBox* box : dialog->findChildren<QCheckBox*>()) Click(box);
    for (QRadioButton* fixed : dialog->findChildren<QRadioButton*>())
      if (fixed->text() == "指定") Click(fixed);
    Click(dialog->CancelButton());
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_FALSE(dialog->isVisible());
    // Cancel leaves every number setting as before and shows no prompt.
    EXPECT_EQ(Changed(before, settings), std::vector<std::string>{});
    EXPECT_TRUE(prompter.shown.empty());
  }
}

TEST_F(ChartParameterDialogs, ExecReturnsAcceptedOnlyOnceStored) {
  // The first queued step types 1, outside the KD range; confirm is refused and the dialog stays
  // open, then cancel makes exec return Rejected with the default 9 kept. The second step types
  // 14, and exec returns Accepted with 14 stored.
  ModalDriver driver;
  driver
      .Then<CDlgKDSet>([](CDlgKDSet& d) {
        Type(d.Field(KPeriod::Min5), "1");
        Click(d.ConfirmButton());
        EXPECT_TRUE(d.isVisible());
        Click(d.CancelButton());
      })
      .Then<CDlgKDSet>([](CDlgKDSet& d) {
        Type(d.Field(KPeriod::Min5), "14");
        Click(d.ConfirmButton());
      });
  CDlgKDSet refused(settings, prompter);
  EXPECT_EQ(refused.exec(), QDialog::Rejected);
  EXPECT_EQ(settings.MIN5K_KD_PARA, 9);
  CDlgKDSet stored(settings, prompter);
  EXPECT_EQ(stored.exec(), QDialog::Accepted);
  EXPECT_EQ(settings.MIN5K_KD_PARA, 14);
}

// ---- Moving averages

TEST_F(ChartParameterDialogs, AverageLinesStopAtAZeroPeriodWithThePeriodsBeforeItStored) {
  settings.DAYK_AVG2_USE = 1;
  settings.MIN30K_AVG3_PARA = 60;
  settings.MIN5K_AVG1_COLOR = 0xFF0000;  // blue
  auto dialog = Open<CDlgAvgLine>();
  EXPECT_FALSE(dialog->UseBox(KPeriod::Day, 0)->isChecked());
  EXPECT_TRUE(dialog->UseBox(KPeriod::Day, 1)->isChecked());
  EXPECT_EQ(dialog->PeriodField(KPeriod::Min30, 2)->text(), "60");
  EXPECT_EQ(dialog->PeriodField(KPeriod::Day, 0)->text(), "6");
  EXPECT_EQ(dialog->SwatchColour(KPeriod::Min5, 0), 0xFF0000);
  // An average colour the test did not set reads 255.
  EXPECT_EQ(dialog->SwatchColour(KPeriod::Day, 0), 255);

  Type(dialog->PeriodField(KPeriod::Day, 0), "5");
  Type(dialog->PeriodField(KPeriod::Day, 1), "10");
  // A zero period on the Day row's third average makes confirm warn. The first two Day periods are
  // stored, while the third Day period, the 1-minute period, the use box and the swatch colour are
  // not, so storing stops at the failing period.
  Type(dialog->PeriodField(KPeriod::Day, 2), "0");
  Type(dialog->PeriodField(KPeriod::Min1, 0), "30");
  Click(dialog->UseBox(KPeriod::Day, 0));
  dialog->SetSwatchColour(KPeriod::Min1, 2, 0x00FF00);
  Click(dialog->ConfirmButton());

  EXPECT_EQ(ShownBy(prompter), (Shown{{"參數必須大於1", "警告"}}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(settings.DAYK_AVG1_PARA, 5);
  EXPECT_EQ(settings.DAYK_AVG2_PARA, 10);
  EXPECT_EQ(settings.DAYK_AVG3_PARA, 6);
  EXPECT_EQ(settings.MIN1K_AVG1_PARA, 6);
  EXPECT_EQ(settings.DAYK_AVG1_USE, 0);
  EXPECT_EQ(settings.MIN1K_AVG3_COLOR, 255);

  Type(dialog->PeriodField(KPeriod::Day, 2), "20");
  Click(dialog->ConfirmButton());

  // The second confirm passes without a new prompt, and only then are the rest of the values
  // stored.
  EXPECT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_FALSE(dialog->isVisible());
  EXPECT_EQ(settings.DAYK_AVG3_PARA, 20);
  EXPECT_EQ(settings.MIN1K_AVG1_PARA, 30);
  EXPECT_EQ(settings.MIN30K_AVG3_PARA, 60);
  EXPECT_EQ(settings.DAYK_AVG1_USE, 1);
  EXPECT_EQ(settings.DAYK_AVG2_USE, 1);
  EXPECT_EQ(settings.MIN1K_AVG3_COLOR, 0x00FF00);
  EXPECT_EQ(settings.MIN5K_AVG1_COLOR, 0xFF0000);
}

TEST_F(ChartParameterDialogs, AverageSwatchTakesTheColourPickedAndKeepsItsOwnOnCancel) {
  settings.MIN5K_AVG2_COLOR = 0x0000FF;
  auto dialog = Open<CDlgAvgLine>();
  QColor offered;
  ModalDriver driver;
  driver
      .Then<QColorDialog>([&](QColorDialog& picker) {
        offered = picker.currentColor();
        picker.setCurrentColor(QColor(0x12, 0x34, 0x56));
        picker.accept();
      })
      .Then<QColorDialog>([](QColorDialog& picker) {
        picker.setCurrentColor(QColor(0xAA, 0xBB, 0xCC));
        picker.reject();
      });
  Click(dialog->Swatch(KPeriod::Min5, 1));
  EXPECT_EQ(offered, QColor(255, 0, 0));
  EXPECT_EQ(dialog->SwatchColour(KPeriod::Min5, 1), 0x563412);
  Click(dialog->Swatch(KPeriod::Min5, 1));
  EXPECT_EQ(dialog->SwatchColour(KPeriod::Min5, 1), 0x563412);
  EXPECT_EQ(settings.MIN5K_AVG2_COLOR, 0x0000FF);  // stored only by "確定"
  EXPECT_EQ(dialog->SwatchColour(KPeriod::Min5, 0), 255);
}

// ---- KD and MACD

TEST_F(ChartParameterDialogs, KDRefusesWindowsOutside2To63AndStoresAllFourTogether) {
  settings.MIN1K_KD_PARA = 14;
  auto dialog = Open<CDlgKDSet>();
  EXPECT_EQ(dialog->Field(KPeriod::Day)->text(), "9");
  EXPECT_EQ(dialog->Field(KPeriod::Min1)->text(), "14");
  const AppSettings before = settings;

  // 1, 64 and an empty field are all refused. The valid Day value 2 is not stored either, because
  // the four KD windows are stored only together.
  for (const char* refused : {"1", "64", ""}) {
    SCOPED_TRACE(refused);
    prompter.shown.clear();
    Type(dialog->Field(KPeriod::Day), "2");
    Type(dialog->Field(KPeriod::Min30), refused);
    Click(dialog->ConfirmButton());
    EXPECT_EQ(ShownBy(prompter), (Shown{{"參數必須大於2,小於64", "警告"}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(Changed(before, settings), std::vector<std::string>{});
  }

  Type(dialog->Field(KPeriod::Min30), "63");
  Click(dialog->ConfirmButton());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  EXPECT_EQ(Changed(before, settings),
            (std::vector<std::string>{"DAYK_KD_PARA", "MIN30K_KD_PARA"}));
  EXPECT_EQ(settings.DAYK_KD_PARA, 2);
  EXPECT_EQ(settings.MIN30K_KD_PARA, 63);
}

TEST_F(ChartParameterDialogs, MacdNamesTheFirstFailingPeriodAndStoresNothingUntilAllPass) {
  settings.MIN5K_MACD_PARA = 5;
  auto dialog = Open<CDlgMACDSet>();
  EXPECT_EQ(dialog->ShortField(KPeriod::Day)->text(), "12");
  EXPECT_EQ(dialog->LongField(KPeriod::Min1)->text(), "24");
  EXPECT_EQ(dialog->SignalField(KPeriod::Min5)->text(), "5");
  const AppSettings before = settings;

  // Day fails twice (short 26 is not below long 12) and the 30-minute signal 64 is out of range.
  // The first warning names the Day row; after Day's short period is changed to 6, the warning
  // names the 30-minute row. Nothing is stored until every row passes.
  Type(dialog->ShortField(KPeriod::Day), "26");
  Type(dialog->LongField(KPeriod::Day), "12");
  Type(dialog->SignalField(KPeriod::Min30), "64");
  Click(dialog->ConfirmButton());
  Type(dialog->ShortField(KPeriod::Day), "6");
  Click(dialog->ConfirmButton());

  EXPECT_EQ(
      ShownBy(prompter),
      (Shown{{"1.日K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期", "警告"},
             {"1.三十分K線MACD參數必須大於2,小於64\n\n2.DIF長天期必須大於DIF短天期", "警告"}}));
  EXPECT_TRUE(dialog->isVisible());
  EXPECT_EQ(Changed(before, settings), std::vector<std::string>{});

  Type(dialog->SignalField(KPeriod::Min30), "3");
  Click(dialog->ConfirmButton());
  EXPECT_EQ(dialog->result(), QDialog::Accepted);
  // Only the three values that differ from the defaults change.
  EXPECT_EQ(Changed(before, settings),
            (std::vector<std::string>{"DAYK_MACD_DIF1", "DAYK_MACD_DIF2", "MIN30K_MACD_PARA"}));
  EXPECT_EQ(settings.DAYK_MACD_DIF1, 6);
  EXPECT_EQ(settings.DAYK_MACD_DIF2, 12);
  EXPECT_EQ(settings.MIN30K_MACD_PARA, 3);
}

// ---- Volume ratios and K-line ranges, for both charts

TEST_F(ChartParameterDialogs, VolumeRatiosStoreUpToTheFirstOutside10To50) {
  for (int chart = 0; chart < 2; ++chart) {
    SCOPED_TRACE(chart);
    // Fresh resets settings and prompts for each chart.
    Fresh();
    const ChartSettingKeys& keys = ChartSettingKeysOf(chart);
    // Index 1 is the index row shown in the second field; index 0 is futures, 3 is stock and 4 is
    // the K-line row.
    settings.*keys.volumeRatio[1] = 20;
    const AppSettings before = settings;
    auto dialog = chart == 0 ? Dialog(Open<CDlgVolRatioSet1>()) : Dialog(Open<CDlgVolRatioSet>());
    auto& ratios = static_cast<CDlgVolRatio&>(*dialog);
    EXPECT_EQ(ratios.Field(VolumeKind::Futures)->text(), "30");
    EXPECT_EQ(ratios.Field(VolumeKind::Index)->text(), "20");

    Type(ratios.Field(VolumeKind::Futures), "10");
    Type(ratios.Field(VolumeKind::Stock), "50");
    // 51 is refused. The futures and stock rows, which come before it, are already stored with 10
    // and 50, while the K-line row keeps 30.
    Type(ratios.Field(VolumeKind::KLine), "51");
    Click(dialog->ConfirmButton());

    EXPECT_EQ(ShownBy(prompter), (Shown{{"比率必須介於10%~50%", "警告"}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(settings.*keys.volumeRatio[0], 10);
    EXPECT_EQ(settings.*keys.volumeRatio[3], 50);
    EXPECT_EQ(settings.*keys.volumeRatio[4], 30);

    Type(ratios.Field(VolumeKind::KLine), "50");
    Click(dialog->ConfirmButton());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(settings.*keys.volumeRatio[4], 50);
    // The three changed values are futures, stock and K-line; the index row keeps the 20 set
    // before.
    EXPECT_EQ(Changed(before, settings).size(), 3u);
  }
}

TEST_F(ChartParameterDialogs, KLineRangesStoreRowByRowAndRefuseAnEmptyRange) {
  for (int chart = 0; chart < 2; ++chart) {
    SCOPED_TRACE(chart);
    Fresh();
    // Row 0 is day bars, row 1 is 1-minute bars and row 2 is 5-minute bars.
    const KScaleKeys day = KScaleKeysOf(chart, 0), min1 = KScaleKeysOf(chart, 1),
                     min5 = KScaleKeysOf(chart, 2);
    settings.*min5.fixed = 1;
    settings.*min5.low = 7000;
    settings.*min5.high = 7600;
    auto dialog = chart == 0 ? Dialog(Open<CDlgKScale1>()) : Dialog(Open<CDlgKScale2>());
    auto& ranges = static_cast<CDlgKScale&>(*dialog);
    EXPECT_TRUE(ranges.AutoButton(0)->isChecked());
    EXPECT_FALSE(ranges.FixedButton(0)->isChecked());
    EXPECT_TRUE(ranges.FixedButton(2)->isChecked());
    EXPECT_EQ(ranges.LowField(0)->text(), "4000");
    EXPECT_EQ(ranges.HighField(0)->text(), "10000");
    EXPECT_EQ(ranges.LowField(2)->text(), "7000");

    Click(ranges.FixedButton(0));
    EXPECT_FALSE(ranges.AutoButton(0)->isChecked());
    EXPECT_TRUE(ranges.AutoButton(1)->isChecked());  // rows choose apart
    Type(ranges.LowField(0), "7500");
    Type(ranges.HighField(0), "8500");
    Click(ranges.FixedButton(1));
    Type(ranges.LowField(1), "8000");
    // A low value equal to the high value is refused. Row 0 is already stored, row 1 stores its
    // fixed flag but keeps its old range, and row 2 keeps its fixed flag.
    Type(ranges.HighField(1), "8000");
    Click(ranges.AutoButton(2));
    Click(dialog->ConfirmButton());

    EXPECT_EQ(ShownBy(prompter), (Shown{{"最小值>最大值，輸入錯誤。", "警告"}}));
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(settings.*day.fixed, 1);
    EXPECT_EQ(settings.*day.low, 7500);
    EXPECT_EQ(settings.*day.high, 8500);
    EXPECT_EQ(settings.*min1.fixed, 1);
    EXPECT_EQ(settings.*min1.low, 4000);
    EXPECT_EQ(settings.*min1.high, 10000);
    EXPECT_EQ(settings.*min5.fixed, 1);

    Type(ranges.HighField(1), "8100");
    Click(dialog->ConfirmButton());
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(settings.*min1.low, 8000);
    EXPECT_EQ(settings.*min1.high, 8100);
    // Switching row 2 to automatic clears its fixed flag but leaves its low and high values as
    // they were.
    EXPECT_EQ(settings.*min5.fixed, 0);
    EXPECT_EQ(settings.*min5.low, 7000);  // automatic keeps the range for later
    // The dialog for one chart leaves the other chart's range settings at their defaults.
    const KScaleKeys other = KScaleKeysOf(1 - chart, 0);
    EXPECT_EQ(settings.*other.fixed, 0);
  }
}

}  // namespace
}  // namespace kestrel::test
