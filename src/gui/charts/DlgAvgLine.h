#pragma once

#include "charts/DlgParameterBase.h"

class QCheckBox;

namespace kestrel {

// 移動平均線設定: for each K-line period three averages, each with its "使用"
// box, its period and its colour swatch (a click opens the colour picker).
// Accepted means the twelve periods, flags and colours were stored; the caller
// then recomputes the moving averages (IndicatorKind::MovingAverages) and
// repaints. A refused period leaves the periods before it stored.
class CDlgAvgLine : public CDlgParameterBase {
  Q_OBJECT

 public:
  CDlgAvgLine(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

  QCheckBox* UseBox(KPeriod period, int line) const { return Line(period, line).use; }
  QLineEdit* PeriodField(KPeriod period, int line) const { return Line(period, line).field; }
  QPushButton* Swatch(KPeriod period, int line) const { return Line(period, line).swatch; }

  // The swatch's colour, 0x00BBGGRR; set as if picked (tests skip the picker).
  int32_t SwatchColour(KPeriod period, int line) const { return Line(period, line).colour; }
  void SetSwatchColour(KPeriod period, int line, int32_t colour);

 protected:
  ParameterCheck Store() override;

 private:
  struct LineWidgets {
    QCheckBox* use = nullptr;
    QLineEdit* field = nullptr;
    QPushButton* swatch = nullptr;
    int32_t colour = 0;
  };
  const LineWidgets& Line(KPeriod period, int line) const {
    return lines_[static_cast<size_t>(period)][line];
  }
  void PickColour(KPeriod period, int line);

  PerPeriod<std::array<LineWidgets, kAverageLines>> lines_;
};

}  // namespace kestrel
