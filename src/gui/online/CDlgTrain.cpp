/*
 * Lists the service's training days and hands the picked one to a download callback. The table is
 * set up at construction, but the list request waits for a single-shot timer that the first show
 * starts, so the window is drawn before the blocking fetch. PressDownload turns the selected row
 * into a day through PickTrainingDay, which also decides the refusal message.
 */
#include "online/CDlgTrain.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "online/TrainingListModel.h"
#include "widgets/ReportListStyle.h"

namespace kestrel {

namespace {

constexpr const char* kCaption = "訓練盤型";
constexpr int kDateWidth = 85;
constexpr int kDescriptionWidth = 300;

}  // namespace

CDlgTrain::CDlgTrain(Fetcher& fetcher, const ServiceBases& bases, Prompter& prompter,
                     std::function<bool()> sessionRunning, Download download, QWidget* parent)
    : QDialog(parent),
      fetcher_(fetcher),
      bases_(bases),
      prompter_(prompter),
      sessionRunning_(std::move(sessionRunning)),
      download_(std::move(download)) {
  setWindowTitle(kCaption);

  model_ = new TrainingListModel(this);
  list_ = new QTableView(this);
  list_->setObjectName("list");
  list_->setModel(model_);
  ApplyRecordListStyle(*list_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  QHeaderView* header = list_->horizontalHeader();
  header->setSectionsClickable(false);
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setStretchLastSection(true);
  header->resizeSection(TrainingListModel::kDate, kDateWidth);
  header->resizeSection(TrainingListModel::kDescription, kDescriptionWidth);
  // The file name stays in the model for the download but is not shown.
  header->setSectionHidden(TrainingListModel::kFileName, true);

  downloadButton_ = new QPushButton("下載訓練盤", this);
  downloadButton_->setObjectName("download");
  connect(downloadButton_, &QPushButton::clicked, this, &CDlgTrain::PressDownload);

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(downloadButton_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);
  // Both shown columns, the trailing one's start and a vertical scroll bar.
  resize(kDateWidth + kDescriptionWidth + 70, 300);

  // Single-shot: one request per start, never a repeating poll.
  loadTimer_.setSingleShot(true);
  loadTimer_.setInterval(kLoadDelayMs);
  connect(&loadTimer_, &QTimer::timeout, this, &CDlgTrain::LoadList);
}

CDlgTrain::~CDlgTrain() = default;

void CDlgTrain::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  // Once: the dialog is on screen before the request blocks the thread.
  if (!loadStarted_) {
    loadStarted_ = true;
    loadTimer_.start();
  }
}

void CDlgTrain::LoadList() {
  // LoadList is public, so a direct call also cancels a pending timer run and avoids a second
  // fetch.
  loadTimer_.stop();
  // A filled list is kept; only an empty one is requested again.
  if (model_->rowCount() > 0) return;
  TrainingList list = FetchTrainingList(fetcher_, bases_);
  // The caption comes from the fetch result, which is how failure or an empty list shows.
  setWindowTitle(QString::fromStdString(list.caption));
  model_->SetRows(std::move(list.rows));
  // Brings the last rows into view after the model reset.
  list_->scrollToBottom();
}

void CDlgTrain::PressDownload() {
  const QModelIndexList selected = list_->selectionModel()->selectedRows();
  const TrainingRow* row = selected.isEmpty() ? nullptr : model_->RowAt(selected.front().row());
  // An empty session callback counts as no session running.
  const DayPick pick = PickTrainingDay(row, sessionRunning_ && sessionRunning_());
  // No day: a message is shown only if PickTrainingDay gave one, and the dialog stays open.
  if (!pick.day) {
    if (pick.message) prompter_.Message(pick.message->text, pick.message->caption);
    return;
  }
  // A copy: the model is not to be trusted across the download's own dialogs.
  const TrainingRow chosen = *row;
  // The dialog is accepted whether or not a download callback was given.
  if (download_) download_(this, *pick.day, chosen);
  accept();
}

}  // namespace kestrel
