#pragma once

#include <QRect>
#include <QScrollBar>

namespace kestrel {

// A scroll bar that repaints on a change of its range or value only when
// that changes what it shows: where its handle is, and whether it stands at
// either end. A list that grows on every replay heartbeat changes its range
// each time, yet once the handle is at its shortest and pinned to an end,
// nothing on the bar moves. The look is compared once the changes of the
// moment are done, so a range that grows before the value follows it does
// not count as a move away from the end.
class SteadyScrollBar : public QScrollBar {
  Q_OBJECT

 public:
  using QScrollBar::QScrollBar;

 protected:
  void sliderChange(SliderChange change) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  struct Look {
    QRect handle;
    bool atMinimum = false;
    bool atMaximum = false;
    bool operator==(const Look&) const = default;
  };
  Look CurrentLook() const;
  void RepaintIfMoved();

  Look painted_;
  bool everPainted_ = false;
  bool checkPosted_ = false;
};

}  // namespace kestrel
