#pragma once

#include "charts/DlgParameterBase.h"

namespace kestrel {

// KD參數設定: the KD window of each K-line period. Accepted means all four
// were stored; the caller then recomputes KD (IndicatorKind::KD) and repaints.
class CDlgKDSet : public CDlgParameterBase {
  Q_OBJECT

 public:
  CDlgKDSet(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* Field(KPeriod period) const { return fields_[static_cast<size_t>(period)]; }

 protected:
  ParameterCheck Store() override;

 private:
  PerPeriod<QLineEdit*> fields_{};
};

}  // namespace kestrel
