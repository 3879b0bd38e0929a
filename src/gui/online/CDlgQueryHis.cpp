/*
 * Builds the historical query dialog: year and month combos, three buttons, the catalogue's range
 * text, and a month table backed by HistoryMonthModel. A single-shot timer started on the first
 * show fills the catalogue once, updating the caption as it goes and listing the years. Query
 * replaces the table with QueryMonth's rows. Picture fetches the selected day's picture through
 * CDlgDownPicture and shows it in CDlgHisPicture. Load passes the selected record to
 * PickHistoryDay and, unless a message comes back, hands the day to env_.loadDay and closes.
 */
#include "online/CDlgQueryHis.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "online/CDlgDownPicture.h"
#include "online/CDlgHisPicture.h"
#include "online/HistoryMonthModel.h"
#include "widgets/ReportListStyle.h"

namespace kestrel {

namespace {

QPushButton* Button(const char* text, const char* name, QWidget* parent) {
  auto* button = new QPushButton(text, parent);
  button->setObjectName(name);
  // Enter in the combos must not start a fetch.
  button->setAutoDefault(false);
  button->setMinimumWidth(72);
  return button;
}

}  // namespace

CDlgQueryHis::CDlgQueryHis(HistoryQueryEnvironment env, QWidget* parent)
    : QDialog(parent), env_(std::move(env)) {
  setWindowTitle(kHistoryCaption);

  year_ = new QComboBox(this);
  year_->setObjectName("year");
  year_->setMinimumWidth(80);
  month_ = new QComboBox(this);
  month_->setObjectName("month");
  // Months are two-digit text from 01 to 12, and that text is exactly what QueryMonth receives.
  for (int m = 1; m <= 12; ++m) month_->addItem(QString::asprintf("%02d", m));
  month_->setCurrentIndex(0);
  QPushButton* query = Button("查詢", "query", this);
  QPushButton* picture = Button("查圖", "picture", this);
  QPushButton* load = Button("載入盤勢", "load", this);
  connect(query, &QPushButton::clicked, this, &CDlgQueryHis::PressQuery);
  connect(picture, &QPushButton::clicked, this, &CDlgQueryHis::PressPicture);
  connect(load, &QPushButton::clicked, this, &CDlgQueryHis::PressLoad);
  range_ = new QLabel(this);
  range_->setObjectName("range");

  model_ = new HistoryMonthModel(this);
  list_ = new QTableView(this);
  list_->setObjectName("list");
  list_->setModel(model_);
  ApplyRecordListStyle(*list_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  QHeaderView* header = list_->horizontalHeader();
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  header->setSectionResizeMode(QHeaderView::Fixed);
  // The width starts with the frame on both sides and the always-on vertical scroll bar, and then
  // adds each fixed column.
  int listWidth = 2 * list_->frameWidth() + list_->verticalScrollBar()->sizeHint().width();
  for (int c = 0; c < HistoryMonthModel::kColumns; ++c) {
    list_->setColumnWidth(c, HistoryMonthModel::kColumnWidths[c]);
    listWidth += HistoryMonthModel::kColumnWidths[c];
  }
  // A fixed width with the horizontal scroll bar turned off keeps every column in view.
  list_->setFixedWidth(listWidth);
  // A whole month of trading days without scrolling.
  list_->setMinimumHeight(header->sizeHint().height() +
                          23 * list_->verticalHeader()->defaultSectionSize());

  auto* controls = new QHBoxLayout;
  controls->addWidget(new QLabel("年份", this));
  controls->addWidget(year_);
  controls->addSpacing(8);
  controls->addWidget(new QLabel("月份", this));
  controls->addWidget(month_);
  controls->addStretch();
  controls->addWidget(query);
  controls->addWidget(picture);
  controls->addWidget(load);
  auto* rangeRow = new QHBoxLayout;
  rangeRow->addWidget(new QLabel("資料區間:", this));
  rangeRow->addWidget(range_, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(controls);
  layout->addLayout(rangeRow);
  layout->addWidget(list_);
  // SetFixedSize makes the dialog take its layout's size hint and stops it from being resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);

  startTimer_.setSingleShot(true);
  startTimer_.setInterval(kStartDelayMs);
  connect(&startTimer_, &QTimer::timeout, this, &CDlgQueryHis::FillCatalogue);
}

void CDlgQueryHis::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // The catalogue fill is started once: a second show event neither restarts a pending timer nor
  // runs again after started_ is set.
  if (!started_ && !startTimer_.isActive()) startTimer_.start();
}

void CDlgQueryHis::SetCaption(const std::string& caption) {
  setWindowTitle(QString::fromStdString(caption));
}

void CDlgQueryHis::FillCatalogue() {
  startTimer_.stop();
  if (started_) return;
  started_ = true;
  // Fill may change the caption before it returns, and each change goes straight to the window
  // title.
  env_.catalogue.Fill(env_.fetcher, env_.bases,
                      [this](const std::string& caption) { SetCaption(caption); });
  range_->setText(QString::fromStdString(env_.catalogue.rangeText()));
  year_->clear();
  for (const std::string& year : env_.catalogue.years())
    year_->addItem(QString::fromStdString(year));
  // An empty catalogue leaves no year selected (index -1), so currentText is empty for a later
  // query.
  year_->setCurrentIndex(year_->count() > 0 ? 0 : -1);
}

void CDlgQueryHis::PressQuery() {
  // The old rows are cleared before the query. Afterwards, the caption the query returns replaces
  // the querying caption.
  model_->SetRows({});
  SetCaption(kHistoryQuerying);
  MonthQuery result = QueryMonth(env_.fetcher, env_.bases, year_->currentText().toStdString(),
                                 month_->currentText().toStdString());
  SetCaption(result.caption);
  model_->SetRows(std::move(result.rows));
  // The view starts at the last row of the month.
  list_->scrollToBottom();
}

const MonthRecord* CDlgQueryHis::SelectedRecord() const {
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  if (rows.isEmpty()) return nullptr;
  // Only the first selected row counts; at() throws std::out_of_range if that row lies past the
  // model's rows.
  return &model_->Rows().at(static_cast<size_t>(rows.front().row()));
}

void CDlgQueryHis::PressPicture() {
  const MonthRecord* record = SelectedRecord();
  if (record == nullptr) {
    env_.prompter.Message(kSelectDayFirst, kCaptionNotice);
    return;
  }
  // The record's first field is the day text, which is fetched and also becomes the download
  // dialog's title.
  CDlgDownPicture download(env_.fetcher, env_.bases, (*record)[0], env_.pictureFile, this);
  // CDlgDownPicture ignores reject, so it closes only through its fetch, and Rejected there means
  // no picture was stored.
  if (download.exec() == QDialog::Accepted) {
    CDlgHisPicture picture(env_.pictureFile, this);
    picture.exec();
  } else {
    env_.prompter.Message(kPictureMissing, kCaptionError);
  }
  // The range text is read again after every picture attempt, whether it succeeded or not.
  range_->setText(QString::fromStdString(env_.catalogue.rangeText()));
}

void CDlgQueryHis::PressLoad() {
  const DayPick pick =
      PickHistoryDay(SelectedRecord(), env_.sessionRunning && env_.sessionRunning());
  if (pick.message) {
    env_.prompter.Message(pick.message->text, pick.message->caption);
    return;
  }
  // Without loadDay the dialog still closes as accepted.
  if (env_.loadDay) env_.loadDay(this, *pick.day);
  accept();
}

QString CDlgQueryHis::RangeText() const {
  return range_->text();
}

}  // namespace kestrel
