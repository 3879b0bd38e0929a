#pragma once

#include "charts/DlgParameterBase.h"

namespace kestrel {

// 走勢圖Ⅰ/Ⅱ成交量顯示比率設定: the volume band's share of each kind of chart
// view, for chart I (`chart` 0) or chart II (1). Accepted means all five ratios
// were stored; a refused ratio leaves the ones before it stored. The caller
// repaints the chart after Accepted.
class CDlgVolRatio : public CDlgParameterBase {
  Q_OBJECT

 public:
  CDlgVolRatio(int32_t chart, AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* Field(VolumeKind kind) const { return fields_[static_cast<size_t>(kind)]; }

 protected:
  ParameterCheck Store() override;

 private:
  int32_t chart_;
  std::array<QLineEdit*, kVolumeKinds> fields_{};
};

// Chart I's dialog.
class CDlgVolRatioSet1 : public CDlgVolRatio {
  Q_OBJECT

 public:
  CDlgVolRatioSet1(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr)
      : CDlgVolRatio(0, settings, prompter, parent) {}
};

// Chart II's dialog.
class CDlgVolRatioSet : public CDlgVolRatio {
  Q_OBJECT

 public:
  CDlgVolRatioSet(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr)
      : CDlgVolRatio(1, settings, prompter, parent) {}
};

}  // namespace kestrel
