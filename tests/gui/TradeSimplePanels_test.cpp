/*
 * Tests the simple and easy order panels against a desk that records each request instead of
 * acting on it. The fixture builds the simple panel over the recording desk with one product name,
 * then builds the easy panel from the simple panel. The easy panel has no boxes of its own, so
 * every test reads and writes the simple panel's boxes by object name, even when it clicks an
 * easy-panel button. The tests cover which desk method each button calls and with which texts,
 * when the lots box resets, side colouring, Enter and Escape handling, window placement and how
 * the shaded button paints.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "trading/DlgTradeEasy.h"
#include "trading/DlgTradeSimple.h"
#include "trading/ShadedButton.h"
#include "trading/TradeDesk.h"

namespace kestrel::test {
namespace {

// One desk request flattened into comparable fields: methods without a price or product leave
// those strings empty, and integer prices are kept as decimal text, so a ladder limit at 8001
// compares equal to a price of "8001".
struct DeskCall {
  std::string method;
  int32_t side = 0;
  std::string price, lots, product;
  bool operator==(const DeskCall&) const = default;
};

// googletest finds this overload by argument-dependent lookup and uses it to print a DeskCall in
// failure messages.
void PrintTo(const DeskCall& c, std::ostream* os) {
  *os << c.method << "(" << c.side << ", '" << c.price << "', '" << c.lots << "', '" << c.product
      << "')";
}

// Records every request and answers each with `answer`.
class RecordingDesk : public TradeDesk {
 public:
  // Each override appends one call and returns the same `answer`, so setting the answer once
  // governs every button a test clicks.
  EntryResult SimpleLimit(int32_t side, const std::string& priceText, const std::string& lotsText,
                          const std::string& productText) override {
    calls.push_back({"SimpleLimit", side, priceText, lotsText, productText});
    return answer;
  }
  EntryResult SimpleMarket(int32_t side, const std::string& lotsText,
                           const std::string& productText) override {
    calls.push_back({"SimpleMarket", side, "", lotsText, productText});
    return answer;
  }
  EntryResult FastMarket(int32_t side, const std::string& lotsText) override {
    calls.push_back({"FastMarket", side, "", lotsText, ""});
    return answer;
  }
  EntryResult LadderLimit(int32_t side, int32_t price, const std::string& lotsText) override {
    calls.push_back({"LadderLimit", side, std::to_string(price), lotsText, ""});
    return answer;
  }
  EntryResult LadderTrigger(int32_t side, int32_t price, const std::string& lotsText) override {
    calls.push_back({"LadderTrigger", side, std::to_string(price), lotsText, ""});
    return answer;
  }
  void CancelSide(int32_t side) override { calls.push_back({"CancelSide", side, "", "", ""}); }
  void CancelAtPrice(int32_t side, int32_t price) override {
    calls.push_back({"CancelAtPrice", side, std::to_string(price), "", ""});
  }
  void CancelTriggersAtPrice(int32_t side, int32_t price) override {
    calls.push_back({"CancelTriggersAtPrice", side, std::to_string(price), "", ""});
  }

  // Requests in arrival order; tests clear this between cases when each case must see exactly one
  // request.
  std::vector<DeskCall> calls;
  EntryResult answer;
};

// Both panels shown offscreen, the way the main window owns them.
class OrderPanels : public ::testing::Test {
 protected:
  // The easy panel takes a reference to the simple panel, so the simple panel must exist first.
  // Members are destroyed in reverse order, so both panels go before `desk`.
  void SetUp() override {
    simple = std::make_unique<CDlgTradeSimple>(desk, "小台指");
    easy = std::make_unique<CDlgTradeEasy>(*simple);
  }

  // Processing events after show() lets the work that showing starts, such as the lots reset,
  // finish before the test inspects the panel.
  void Show(QWidget& panel) {
    panel.show();
    QApplication::processEvents();
  }
  template <typename T>
  T& Child(QWidget& panel, const char* name) {
    // findChild searches all descendants, not only direct children, and returns the first one with
    // this type and object name.
    T* child = panel.findChild<T*>(name);
    EXPECT_NE(child, nullptr) << name;
    return *child;
  }
  QLineEdit& Lots() { return Child<QLineEdit>(*simple, "lots"); }
  QLineEdit& Price() { return Child<QLineEdit>(*simple, "price"); }
  QComboBox& SideBox() { return Child<QComboBox>(*simple, "side"); }
  QComboBox& ProductBox() { return Child<QComboBox>(*simple, "product"); }

  RecordingDesk desk;
  std::unique_ptr<CDlgTradeSimple> simple;
  std::unique_ptr<CDlgTradeEasy> easy;
};

// Side index 0 must reach the desk as side 1 and index 1 as side 2. The market cases set the box
// to the opposite side, which shows that those buttons choose their side themselves.
TEST_F(OrderPanels, EachButtonHandsTheSimplePanelsBoxesToTheDesk) {
  struct Case {
    bool onEasy;
    const char* button;
    int sideIndex;
    DeskCall expected;
  };
  // The market buttons ignore the side box; the easy panel has no boxes of its own.
  const Case cases[] = {
      {false, "send", 0, {"SimpleLimit", 1, "8001", "3", "小台指"}},
      {false, "send", 1, {"SimpleLimit", 2, "8001", "3", "小台指"}},
      {false, "marketBuy", 1, {"SimpleMarket", 1, "", "3", "小台指"}},
      {false, "marketSell", 0, {"SimpleMarket", 2, "", "3", "小台指"}},
      {true, "marketBuy", 1, {"SimpleMarket", 1, "", "3", "小台指"}},
      {true, "marketSell", 0, {"SimpleMarket", 2, "", "3", "小台指"}},
  };
  Show(*simple);
  Show(*easy);
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.onEasy ? "easy " : "simple ") + c.button);
    // Cleared per case so the comparison expects exactly one request from this click.
    desk.calls.clear();
    SideBox().setCurrentIndex(c.sideIndex);
    Price().setText("8001");
    Lots().setText("3");
    // The cast gives both branches of the conditional the same type.
    QWidget& panel = c.onEasy ? static_cast<QWidget&>(*easy) : *simple;
    QTest::mouseClick(&Child<QPushButton>(panel, c.button), Qt::LeftButton);
    // With the default answer, the lots box keeps its text after the request.
    EXPECT_EQ(desk.calls, std::vector<DeskCall>{c.expected});
    // Nothing asked the panel to reset its lots.
    EXPECT_EQ(Lots().text(), "3");
  }
}

// With resetLotsBox set, every entry button must put "1" back into the lots box. The box is set to
// "2" before each click, so each button proves the reset on its own.
TEST_F(OrderPanels, AResultAskingForItSetsTheLotsBoxToOne) {
  desk.answer.resetLotsBox = true;
  Show(*simple);
  Show(*easy);
  const std::pair<QWidget*, const char*> buttons[] = {
      {simple.get(), "send"},    {simple.get(), "marketBuy"}, {simple.get(), "marketSell"},
      {easy.get(), "marketBuy"}, {easy.get(), "marketSell"},
  };
  for (const auto& [panel, name] : buttons) {
    SCOPED_TRACE(name);
    Lots().setText("2");
    Child<QPushButton>(*panel, name).click();
    EXPECT_EQ(Lots().text(), "1");
  }
}

// The steps return to index 0 after 1, which shows that switching back recolours the panel too.
TEST_F(OrderPanels, TheSideBoxColoursTheBackgroundAndTheStaticTexts) {
  const QColor red(255, 212, 212), green(212, 255, 212);
  struct Step {
    int sideIndex;
    QColor colour;
  };
  const Step steps[] = {{0, red}, {1, green}, {0, red}};
  Show(*simple);
  // A point on the panel itself, and one beside a label's text inside the label.
  const QLabel* label = simple->findChild<QLabel*>();
  ASSERT_NE(label, nullptr);
  // (3,3) samples the panel's own background; the second point lies inside the first label, one
  // pixel from its right edge, where the label's background shows.
  const QPoint points[] = {{3, 3}, {label->geometry().right() - 1, label->geometry().center().y()}};
  for (const Step& s : steps) {
    SCOPED_TRACE(s.sideIndex);
    SideBox().setCurrentIndex(s.sideIndex);
    // Side() is the box index plus one.
    EXPECT_EQ(simple->Side(), s.sideIndex + 1);
    const QImage shot = simple->grab().toImage();
    for (const QPoint& at : points)
      EXPECT_EQ(shot.pixelColor(at), s.colour) << at.x() << "," << at.y();
  }
}

// Text typed before the first show, or while the panel is hidden, is replaced with "1" on each
// show.
TEST_F(OrderPanels, TheLotsBoxReadsOneEachTimeThePanelOpens) {
  Lots().setText("5");
  Show(*simple);
  EXPECT_EQ(Lots().text(), "1");
  Lots().setText("7");
  simple->hide();
  Show(*simple);
  EXPECT_EQ(Lots().text(), "1");
}

// Return and Enter are each sent to the panel and to every named child. The calls list is never
// cleared here, so a request from any earlier key fails every later check.
TEST_F(OrderPanels, EnterNeitherClosesAPanelNorPlacesAnOrder) {
  Show(*simple);
  Show(*easy);
  struct Case {
    QWidget* panel;
    const char* target;  // the child the key goes to; empty for the panel itself
  };
  const Case cases[] = {
      {simple.get(), ""},          {simple.get(), "price"},      {simple.get(), "lots"},
      {simple.get(), "side"},      {simple.get(), "product"},    {simple.get(), "send"},
      {simple.get(), "marketBuy"}, {simple.get(), "marketSell"}, {easy.get(), ""},
      {easy.get(), "marketBuy"},   {easy.get(), "marketSell"},
  };
  Price().setText("8001");
  for (const Case& c : cases) {
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
      SCOPED_TRACE(c.panel->objectName().toStdString() + " " + c.target);
      // An empty name, with a null first character, means the panel itself.
      QWidget* target = *c.target ? &Child<QWidget>(*c.panel, c.target) : c.panel;
      QTest::keyClick(target, key);
      EXPECT_TRUE(c.panel->isVisible());
      EXPECT_TRUE(desk.calls.empty());
    }
  }
}

// A tolerance of 2 in Manhattan length allows for rounding when the panel is centred. The QPointer
// becomes null if closing deletes the panel, so the ASSERTs prove that close() and Escape only
// hide it.
TEST_F(OrderPanels, AreToolWindowsCentredOnTheScreenThatCloseByHiding) {
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  for (QDialog* panel : {static_cast<QDialog*>(simple.get()), static_cast<QDialog*>(easy.get())}) {
    SCOPED_TRACE(panel->windowTitle().toStdString());
    EXPECT_FALSE(panel->isVisible());
    EXPECT_EQ(panel->windowType(), Qt::Tool);
    EXPECT_LE((panel->geometry().center() - screen.center()).manhattanLength(), 2);
    EXPECT_EQ(panel->font().weight(), QFont::Medium);
    EXPECT_EQ(panel->findChild<QPushButton*>("marketBuy")->font().weight(), QFont::Medium);

    QPointer<QDialog> alive(panel);
    Show(*panel);
    panel->close();
    ASSERT_TRUE(alive);
    EXPECT_FALSE(panel->isVisible());
    Show(*panel);
    QTest::keyClick(panel, Qt::Key_Escape);
    ASSERT_TRUE(alive);
    EXPECT_FALSE(panel->isVisible());
  }
  EXPECT_EQ(simple->windowTitle(), "一般下單");
  EXPECT_EQ(easy->windowTitle(), "簡易下單");
}

// Refilling replaces the single entry rather than adding one, and the next market request carries
// the new name.
TEST_F(OrderPanels, RefillingTheProductBoxLeavesTheNewNameAlone) {
  EXPECT_EQ(ProductBox().count(), 1);
  EXPECT_EQ(simple->ProductText(), "小台指");
  simple->RefillProduct("大台指");
  EXPECT_EQ(ProductBox().count(), 1);
  EXPECT_EQ(simple->ProductText(), "大台指");
  simple->MarketBuy();
  ASSERT_EQ(desk.calls.size(), 1u);
  EXPECT_EQ(desk.calls[0].product, "大台指");
}

// The sum of the per-channel differences, from 0 to 765; for example (255,55,55) against black
// gives 255+55+55 = 365.
int Distance(const QColor& a, const QColor& b) {
  return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) +
         std::abs(a.blue() - b.blue());
}

// How near the pixels of `image` inside `area` come to `colour`: the least and
// the greatest distance, summed over the channels.
std::pair<int, int> DistanceRange(const QImage& image, const QRect& area, const QColor& colour) {
  // Starting at the extremes lets the first pixel set both bounds; an empty area returns {765, 0}.
  int least = 3 * 255, greatest = 0;
  for (int y = area.top(); y <= area.bottom(); ++y)
    for (int x = area.left(); x <= area.right(); ++x) {
      const int d = Distance(image.pixelColor(x, y), colour);
      least = std::min(least, d);
      greatest = std::max(greatest, d);
    }
  return {least, greatest};
}

// Where the text of a 120 x 40 button lies.
const QRect kTextArea(30, 8, 60, 24);

// Light tints take black ink and the dark blue takes white. The lower half beside the text must be
// exactly the tint, and at least one text pixel must lie within 60 of the ink.
TEST(ShadedButtonLook, ShowsItsTextInAReadableInkOnTheTint) {
  struct Case {
    QColor tint;
    bool enabled;
    QColor ink;
  };
  const Case cases[] = {
      {QColor(255, 55, 55), true, Qt::black},
      {QColor(55, 255, 55), true, Qt::black},
      {QColor(218, 218, 138), true, Qt::black},
      {QColor(20, 20, 120), true, Qt::white},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tint.name().toStdString());
    // The button is built grey and then tinted, so the checks also show that SetTint replaces the
    // colour given at construction.
    ShadedButton button("市價買", QColor(Qt::gray));
    button.SetTint(c.tint);
    button.resize(120, 40);
    EXPECT_EQ(button.Ink(), c.ink);
    const QImage shot = button.grab().toImage();
    // The lower half beside the text is the tint itself.
    for (const QPoint at : {QPoint(5, 20), QPoint(114, 30), QPoint(60, 36)})
      EXPECT_EQ(shot.pixelColor(at), c.tint) << at.x() << "," << at.y();
    EXPECT_LT(DistanceRange(shot, kTextArea, c.ink).first, 60);
  }
}

// The faded face's red-minus-green gap must be below the tint's 200. The text must differ from the
// face by more than 120 somewhere, yet no text pixel may come within 60 of black.
TEST(ShadedButtonLook, FadesWhenDisabled) {
  const QColor tint(255, 55, 55);
  ShadedButton button("市價買", tint);
  button.resize(120, 40);
  button.setEnabled(false);
  const QImage shot = button.grab().toImage();
  const QColor face = shot.pixelColor(5, 30);
  // Greyer: its channels lie closer together than the tint's.
  EXPECT_LT(face.red() - face.green(), tint.red() - tint.green());
  // The text still stands out from the face, only paler than black.
  EXPECT_GT(DistanceRange(shot, kTextArea, face).second, 120);
  EXPECT_GT(DistanceRange(shot, kTextArea, Qt::black).first, 60);
}

}  // namespace
}  // namespace kestrel::test
