/*
 * Lists the trade history read from the diary folder in a HistoryTableModel and offers export and
 * two kinds of delete. Rows are loaded once, in the constructor. Each delete works on a copy of
 * the model's rows through the history functions and puts the copy back only when its length
 * changed. Any message these calls return is shown through the prompter. The export path comes
 * from chooseSavePath_, which starts as the file dialog helper below.
 */
#include "trading/DlgTradeHistory.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include <algorithm>

#include "common/Prompter.h"
#include "trading/HistoryTableModel.h"
#include "trading/ShadedButton.h"
#include "trading/TradeHistory.h"
#include "widgets/ReportListStyle.h"

namespace kestrel {

namespace {

constexpr QRgb kButtonTint = qRgb(218, 218, 138);
constexpr int kColumnWidths[HistoryTableModel::kColumns] = {40, 100, 70, 60, 53, 53,
                                                            63, 70,  85, 85, 85};

// A save dialog pre-filled with the suggested path. The default suffix adds .csv to a name typed
// without one. Cancel, or no chosen file, gives an empty string.
QString SaveDialogPath(QWidget* parent, const QString& suggested) {
  QFileDialog dialog(parent, QString(), suggested, "CSV Files (*.csv)");
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setDefaultSuffix("csv");
  dialog.selectFile(suggested);
  if (dialog.exec() != QDialog::Accepted) return {};
  return dialog.selectedFiles().value(0);
}

// Shows nothing when the call returned no message.
void Show(Prompter& prompter, const std::optional<UserMessage>& message) {
  if (message) prompter.Message(message->text, message->caption);
}

}  // namespace

CDlgTradeHistory::CDlgTradeHistory(const std::filesystem::path& diaryFolder, Prompter& prompter,
                                   QWidget* parent)
    : QDialog(parent),
      diaryFolder_(diaryFolder),
      prompter_(prompter),
      chooseSavePath_(SaveDialogPath) {
  setObjectName("tradeHistory");
  setWindowTitle("歷史交易記錄");

  model_ = new HistoryTableModel(this);
  list_ = new QTableView(this);
  list_->setObjectName("historyList");
  list_->setModel(model_);
  ApplyRecordListStyle(*list_);
  QHeaderView* header = list_->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  header->setStretchLastSection(false);
  list_->setMinimumHeight(300);

  auto* exportButton = new ShadedButton("匯出記錄", QColor(kButtonTint), this);
  exportButton->setObjectName("exportHistory");
  auto* deleteSelected = new ShadedButton("刪除選取", QColor(kButtonTint), this);
  deleteSelected->setObjectName("deleteSelected");
  auto* deleteAll = new ShadedButton("刪除全部", QColor(kButtonTint), this);
  deleteAll->setObjectName("deleteAll");
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  for (ShadedButton* b : {exportButton, deleteSelected, deleteAll}) {
    // Enter in the list must not delete anything.
    b->setAutoDefault(false);
    b->setMinimumSize(90, 28);
    buttons->addWidget(b);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(exportButton, &QPushButton::clicked, this, &CDlgTradeHistory::Export);
  connect(deleteSelected, &QPushButton::clicked, this, &CDlgTradeHistory::DeleteSelected);
  connect(deleteAll, &QPushButton::clicked, this, &CDlgTradeHistory::DeleteAll);

  // Rows go in before FitColumns, so the content size hints measure the loaded texts.
  model_->SetRows(ReadTradeHistory(diaryFolder_));
  FitColumns();
}

void CDlgTradeHistory::FitColumns() {
  // The widths suit an 11-pixel dialog font; a wider face gets the room its
  // texts need rather than cutting the dates short.
  const QAbstractItemView& view = *list_;  // the measure is public there
  int listWidth = 0;
  for (int column = 0; column < HistoryTableModel::kColumns; ++column) {
    // Each width is the largest of the set width, the widest cell and the header text: a column
    // set to 100 whose widest cell needs 112 gets 112.
    const int width = std::max({kColumnWidths[column], view.sizeHintForColumn(column),
                                list_->horizontalHeader()->sectionSizeHint(column)});
    list_->setColumnWidth(column, width);
    listWidth += width;
  }
  // Every column in view, and room for the scroll bar once the list grows.
  list_->setMinimumWidth(listWidth + list_->verticalScrollBar()->sizeHint().width() +
                         2 * list_->frameWidth());
}

void CDlgTradeHistory::Export() {
  // The suggested file sits in the diary folder under kHistoryExportName.
  const QString suggested = QString::fromStdString((diaryFolder_ / kHistoryExportName).string());
  const QString path = chooseSavePath_(this, suggested);
  if (path.isEmpty()) return;
  Show(prompter_, ExportTradeHistory(std::filesystem::path(path.toStdString()), model_->Rows()));
}

void CDlgTradeHistory::DeleteSelected() {
  std::vector<HistoryRow> rows = model_->Rows();
  // The history function works on the copy and may remove rows from it; it returns a message or
  // none.
  const std::optional<UserMessage> failed = DeleteSelectedHistory(prompter_, diaryFolder_, rows);
  // The model is reset only when the row count changed, so when no row was removed the list and
  // its selection stay untouched.
  if (rows.size() != model_->Rows().size()) model_->SetRows(std::move(rows));
  // The message is shown after the list has been updated.
  Show(prompter_, failed);
}

void CDlgTradeHistory::DeleteAll() {
  std::vector<HistoryRow> rows = model_->Rows();
  const std::optional<UserMessage> failed = DeleteAllHistory(prompter_, diaryFolder_, rows);
  // Same rule as DeleteSelected: the model is replaced only when rows were removed.
  if (rows.size() != model_->Rows().size()) model_->SetRows(std::move(rows));
  Show(prompter_, failed);
}

}  // namespace kestrel
