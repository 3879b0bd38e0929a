/*
 * Builds the MACD dialog as a grid with one row per K-line period and three digit fields in each
 * row, seeded from the stored settings. Store reads every field back and hands the whole set to
 * StoreMacd, whose check decides whether the base dialog closes.
 */
#include "charts/DlgMACDSet.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

namespace kestrel {

namespace {

// Indexed by a period's integer value, so the order must follow KPeriod's numbering.
const char* const kPeriodNames[4] = {"日Ｋ線", "一分Ｋ", "五分Ｋ", "30分Ｋ"};
const char* const kColumnNames[3] = {"DIF短天期", "DIF長天期", "MACD"};

}  // namespace

CDlgMACDSet::CDlgMACDSet(AppSettings& settings, Prompter& prompter, QWidget* parent)
    : CDlgParameterBase(settings, prompter, "MACD參數設定", "確定", parent) {
  const PerPeriod<MacdFields> start = ReadMacd(settings);
  auto* body = new QGridLayout;
  for (int c = 0; c < 3; ++c)
    body->addWidget(new QLabel(QString::fromUtf8(kColumnNames[c]), this), 0, c + 1,
                    Qt::AlignCenter);
  // Row 0 holds the column headings, so period n sits on grid row n + 1, with its label in column
  // 0 and its fields in columns 1 to 3.
  for (KPeriod p : kAllPeriods) {
    const int n = static_cast<int>(p);
    RowFields& row = rows_[n];
    row.shortPeriod = NumberField(start[n].shortPeriod, 2);
    row.longPeriod = NumberField(start[n].longPeriod, 2);
    row.signal = NumberField(start[n].signal, 2);
    body->addWidget(new QLabel(QString::fromUtf8(kPeriodNames[n]), this), n + 1, 0);
    int column = 1;
    for (QLineEdit* field : {row.shortPeriod, row.longPeriod, row.signal})
      body->addWidget(field, n + 1, column++, Qt::AlignCenter);
  }
  SetBody(body);
}

ParameterCheck CDlgMACDSet::Store() {
  PerPeriod<MacdFields> fields;
  // Every row is read before anything is stored, so StoreMacd sees one complete set; an empty
  // field reads as 0.
  for (size_t n = 0; n < fields.size(); ++n)
    fields[n] = {Value(rows_[n].shortPeriod), Value(rows_[n].longPeriod), Value(rows_[n].signal)};
  return StoreMacd(settings_, fields);
}

}  // namespace kestrel
