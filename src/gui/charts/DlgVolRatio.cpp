/*
 * Builds the volume-ratio dialog for chart 0 or 1. It holds one digit field per VolumeKind, seeded
 * from that chart's stored ratios, below a heading label. Store gathers every field and lets
 * StoreVolumeRatios check and write them for that chart.
 */
#include "charts/DlgVolRatio.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace kestrel {

namespace {

// Indexed by `chart`, so only 0 and 1 are valid.
const char* const kCaptions[2] = {"走勢圖Ⅰ成交量顯示比率設定", "走勢圖Ⅱ成交量顯示比率設定"};
// By VolumeKind.
const char* const kKindNames[kVolumeKinds] = {"期貨走勢", "加權走勢", "價差走勢", "個股走勢",
                                              "Ｋ線走勢"};

}  // namespace

CDlgVolRatio::CDlgVolRatio(int32_t chart, AppSettings& settings, Prompter& prompter,
                           QWidget* parent)
    : CDlgParameterBase(settings, prompter, kCaptions[chart], "儲存", parent), chart_(chart) {
  const VolumeRatios start = ReadVolumeRatios(settings, chart);
  auto* rows = new QGridLayout;
  for (int k = 0; k < kVolumeKinds; ++k) {
    fields_[k] = NumberField(start[k], 2);
    rows->addWidget(new QLabel(QString::fromUtf8(kKindNames[k]), this), k, 0);
    rows->addWidget(fields_[k], k, 1);
  }
  auto* body = new QVBoxLayout;
  body->addWidget(new QLabel("成交量佔視窗比率(10%~50%)", this));
  body->addLayout(rows);
  SetBody(body);
}

ParameterCheck CDlgVolRatio::Store() {
  // Zero-initialised, then every kind is filled before StoreVolumeRatios checks and writes them
  // for chart_.
  VolumeRatios ratios{};
  for (int k = 0; k < kVolumeKinds; ++k) ratios[k] = Value(fields_[k]);
  return StoreVolumeRatios(settings_, chart_, ratios);
}

}  // namespace kestrel
