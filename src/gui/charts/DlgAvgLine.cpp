/*
 * Builds the moving-average dialog as a two-by-two grid with one group box per K-line period. Each
 * box has a row for each average with a use box, a period field and a colour swatch. The starting
 * values come from ReadAverageLines. Each swatch keeps its colour as a packed integer, and the
 * colour picker or SetSwatchColour updates that integer and the swatch's style. Store collects
 * every row and hands the result to StoreAverageLines, whose check is returned to the base dialog.
 */
#include "charts/DlgAvgLine.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "charts/QtChartCanvas.h"

namespace kestrel {

namespace {

const char* const kPeriodNames[4] = {"日Ｋ線", "一分Ｋ", "五分Ｋ", "三十分Ｋ"};
const char* const kLineNames[kAverageLines] = {"平均線參數一", "平均線參數二", "平均線參數三"};

// Packs the colour as 0x00BBGGRR, with red in the low byte. Pure red (255, 0, 0) gives 0x0000FF,
// and pure blue gives 0xFF0000.
int32_t ColourValue(const QColor& c) {
  return c.red() | (c.green() << 8) | (c.blue() << 16);
}

}  // namespace

CDlgAvgLine::CDlgAvgLine(AppSettings& settings, Prompter& prompter, QWidget* parent)
    : CDlgParameterBase(settings, prompter, "移動平均線設定", "確定", parent) {
  const AverageLinesFields start = ReadAverageLines(settings);
  auto* body = new QGridLayout;
  for (KPeriod p : kAllPeriods) {
    const int n = static_cast<int>(p);
    auto* box = new QGroupBox(QString::fromUtf8(kPeriodNames[n]), this);
    auto* grid = new QGridLayout(box);
    for (int line = 0; line < kAverageLines; ++line) {
      const AverageLineFields& f = start[n][line];
      LineWidgets& w = lines_[n][line];
      w.use = new QCheckBox("使用", box);
      w.use->setChecked(f.use);
      w.field = NumberField(f.period, 3);
      w.swatch = new QPushButton(box);
      w.swatch->setFixedSize(36, w.field->sizeHint().height());
      // p and line are captured by value, so each swatch opens the picker for its own period and
      // line.
      connect(w.swatch, &QPushButton::clicked, this, [this, p, line] { PickColour(p, line); });
      // The stored colour is set before the first paint, so the swatch shows it and SwatchColour
      // can return it.
      SetSwatchColour(p, line, f.colour);
      grid->addWidget(new QLabel(QString::fromUtf8(kLineNames[line]), box), line, 0);
      grid->addWidget(w.use, line, 1);
      grid->addWidget(w.field, line, 2);
      grid->addWidget(w.swatch, line, 3);
    }
    // n / 2 and n % 2 lay the periods out in two columns: period 0 at (0,0), 1 at (0,1), 2 at
    // (1,0) and 3 at (1,1).
    body->addWidget(box, n / 2, n % 2);
  }
  SetBody(body);
}

void CDlgAvgLine::SetSwatchColour(KPeriod period, int line, int32_t colour) {
  LineWidgets& w = lines_[static_cast<size_t>(period)][line];
  w.colour = colour;
  w.swatch->setStyleSheet(QString("QPushButton { background-color: %1; border: 1px solid gray; }")
                              .arg(ChartColour(colour).name()));
}

void CDlgAvgLine::PickColour(KPeriod period, int line) {
  const QColor picked = QColorDialog::getColor(ChartColour(SwatchColour(period, line)), this);
  // A cancelled picker returns an invalid colour, which leaves the swatch and its stored value
  // unchanged.
  if (picked.isValid()) SetSwatchColour(period, line, ColourValue(picked));
}

ParameterCheck CDlgAvgLine::Store() {
  AverageLinesFields fields;
  for (KPeriod p : kAllPeriods)
    for (int line = 0; line < kAverageLines; ++line) {
      const LineWidgets& w = Line(p, line);
      // The colour is taken from the stored integer and not from the swatch's style sheet.
      fields[static_cast<size_t>(p)][line] = {w.use->isChecked(), Value(w.field), w.colour};
    }
  return StoreAverageLines(settings_, fields);
}

}  // namespace kestrel
