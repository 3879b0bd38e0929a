#pragma once

#include "charts/DlgParameterBase.h"

class QRadioButton;

namespace kestrel {

// 走勢圖I/II Ｋ線區間設定: automatic or fixed price range of the day, 1- and
// 5-minute K-lines of chart I (`chart` 0) or chart II (1). Rows are indexed as
// kScalePeriodList. Accepted means every row was stored; a refused row leaves
// the rows before it stored and its own flag set with its old range. The
// caller repaints the chart after Accepted.
class CDlgKScale : public CDlgParameterBase {
  Q_OBJECT

 public:
  CDlgKScale(int32_t chart, AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

  QRadioButton* AutoButton(int row) const { return rows_[row].automatic; }
  QRadioButton* FixedButton(int row) const { return rows_[row].fixed; }
  QLineEdit* LowField(int row) const { return rows_[row].low; }
  QLineEdit* HighField(int row) const { return rows_[row].high; }

 protected:
  ParameterCheck Store() override;

 private:
  struct RowWidgets {
    QRadioButton* automatic = nullptr;
    QRadioButton* fixed = nullptr;
    QLineEdit* low = nullptr;
    QLineEdit* high = nullptr;
  };

  int32_t chart_;
  std::array<RowWidgets, kScalePeriods> rows_{};
};

// Chart I's dialog.
class CDlgKScale1 : public CDlgKScale {
  Q_OBJECT

 public:
  CDlgKScale1(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr)
      : CDlgKScale(0, settings, prompter, parent) {}
};

// Chart II's dialog.
class CDlgKScale2 : public CDlgKScale {
  Q_OBJECT

 public:
  CDlgKScale2(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr)
      : CDlgKScale(1, settings, prompter, parent) {}
};

}  // namespace kestrel
