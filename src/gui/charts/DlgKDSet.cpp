/*
 * Builds the KD dialog with one labelled number field per K-line period, filled from
 * ReadKDWindows. Store reads the fields in period order and passes them to StoreKDWindows, which
 * returns the check result.
 */
#include "charts/DlgKDSet.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kestrel {

namespace {

const char* const kPeriodNames[4] = {"日Ｋ線", "一分Ｋ", "五分Ｋ", "30分Ｋ"};

}  // namespace

CDlgKDSet::CDlgKDSet(AppSettings& settings, Prompter& prompter, QWidget* parent)
    : CDlgParameterBase(settings, prompter, "KD參數設定", "確定", parent) {
  const PerPeriod<int32_t> start = ReadKDWindows(settings);
  auto* body = new QGridLayout;
  for (KPeriod p : kAllPeriods) {
    const int n = static_cast<int>(p);
    fields_[n] = NumberField(start[n], 2);
    body->addWidget(new QLabel(QString::fromUtf8(kPeriodNames[n]), this), n, 0);
    body->addWidget(fields_[n], n, 1);
  }
  SetBody(body);
}

ParameterCheck CDlgKDSet::Store() {
  PerPeriod<int32_t> windows{};
  // fields_ is indexed the same way as the period enum, so windows[n] matches period n.
  for (size_t n = 0; n < windows.size(); ++n) windows[n] = Value(fields_[n]);
  return StoreKDWindows(settings_, windows);
}

}  // namespace kestrel
