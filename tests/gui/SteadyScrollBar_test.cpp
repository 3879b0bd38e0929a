#include "widgets/SteadyScrollBar.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QEvent>

#include <functional>

namespace kestrel {
namespace {

// Lets the posted events run out: the bar looks at itself once the changes
// of the moment are done, and repaints after that.
void Settle() {
  for (int i = 0; i < 3; ++i) QApplication::processEvents();
}

// Counts the paint events a widget gets.
struct PaintCounter : QObject {
  bool eventFilter(QObject*, QEvent* event) override {
    paints += event->type() == QEvent::Paint;
    return false;
  }
  int paints = 0;
};

TEST(SteadyScrollBar, RepaintsOnlyWhenItLooksDifferent) {
  struct Case {
    const char* name;
    std::function<void(QScrollBar&)> change;
    bool repaints;
  };
  // Each case starts from a long range with the bar at its end.
  const Case cases[] = {
      {"range grows, value follows to the end",
       [](QScrollBar& bar) {
         bar.setMaximum(bar.maximum() + 3);
         bar.setValue(bar.maximum());
       },
       false},
      {"range grows, value stays", [](QScrollBar& bar) { bar.setMaximum(bar.maximum() + 3); },
       true},
      {"value moves far", [](QScrollBar& bar) { bar.setValue(bar.maximum() / 2); }, true},
      {"range shrinks to a few steps", [](QScrollBar& bar) { bar.setRange(0, 4); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    SteadyScrollBar bar(Qt::Vertical);
    bar.resize(16, 300);
    bar.setRange(0, 100000);
    bar.setPageStep(12);
    bar.setValue(100000);
    bar.show();
    Settle();
    PaintCounter counter;
    bar.installEventFilter(&counter);
    c.change(bar);
    Settle();
    EXPECT_EQ(counter.paints > 0, c.repaints);
  }
}

}  // namespace
}  // namespace kestrel
