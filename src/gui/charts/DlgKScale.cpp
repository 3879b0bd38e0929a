#include "charts/DlgKScale.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>

namespace kestrel {

namespace {

const char* const kCaptions[2] = {"走勢圖I Ｋ線區間設定", "走勢圖II Ｋ線區間設定"};
// By row of kScalePeriodList.
const char* const kRowNames[kScalePeriods] = {"日Ｋ線", "一分Ｋ", "五分Ｋ"};

}  // namespace

CDlgKScale::CDlgKScale(int32_t chart, AppSettings& settings, Prompter& prompter, QWidget* parent)
    : CDlgParameterBase(settings, prompter, kCaptions[chart], "儲存", parent), chart_(chart) {
  const KScalesFields start = ReadKScales(settings, chart);
  auto* body = new QGridLayout;
  body->setHorizontalSpacing(10);
  for (int row = 0; row < kScalePeriods; ++row) {
    RowWidgets& w = rows_[row];
    w.automatic = new QRadioButton("自動", this);
    w.fixed = new QRadioButton("指定", this);
    // Each row is its own choice; radio buttons of one parent would otherwise share one.
    auto* group = new QButtonGroup(this);
    group->addButton(w.automatic);
    group->addButton(w.fixed);
    (start[row].automatic ? w.automatic : w.fixed)->setChecked(true);
    w.low = NumberField(start[row].low, 5);
    w.high = NumberField(start[row].high, 5);
    // column++ places the label, the two radio buttons, then the min label and field, then the max
    // label and field in columns 0 to 6 of the row.
    int column = 0;
    body->addWidget(new QLabel(QString::fromUtf8(kRowNames[row]), this), row, column++);
    body->addWidget(w.automatic, row, column++);
    body->addWidget(w.fixed, row, column++);
    body->addWidget(new QLabel("最小", this), row, column++);
    body->addWidget(w.low, row, column++);
    body->addWidget(new QLabel("最大", this), row, column++);
    body->addWidget(w.high, row, column++);
  }
  SetBody(body);
}

ParameterCheck CDlgKScale::Store() {
  KScalesFields fields;
  for (int row = 0; row < kScalePeriods; ++row)
    fields[row] = {rows_[row].automatic->isChecked(), Value(rows_[row].low),
                   Value(rows_[row].high)};
  return StoreKScales(settings_, chart_, fields);
}

}  // namespace kestrel
