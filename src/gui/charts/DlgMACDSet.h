#pragma once

#include "charts/DlgParameterBase.h"

namespace kestrel {

// MACD參數設定: the DIF short and long periods and the signal period of each
// K-line period. Accepted means all twelve were stored; the caller then
// recomputes MACD (IndicatorKind::MACD) and repaints.
class CDlgMACDSet : public CDlgParameterBase {
  Q_OBJECT

 public:
  CDlgMACDSet(AppSettings& settings, Prompter& prompter, QWidget* parent = nullptr);

  QLineEdit* ShortField(KPeriod period) const { return Row(period).shortPeriod; }
  QLineEdit* LongField(KPeriod period) const { return Row(period).longPeriod; }
  QLineEdit* SignalField(KPeriod period) const { return Row(period).signal; }

 protected:
  ParameterCheck Store() override;

 private:
  struct RowFields {
    QLineEdit* shortPeriod = nullptr;
    QLineEdit* longPeriod = nullptr;
    QLineEdit* signal = nullptr;
  };
  const RowFields& Row(KPeriod period) const { return rows_[static_cast<size_t>(period)]; }

  PerPeriod<RowFields> rows_{};
};

}  // namespace kestrel
