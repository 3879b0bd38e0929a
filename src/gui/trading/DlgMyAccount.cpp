/*
 * Builds the account window's five tabs over the shared context. ListPage makes one table view and
 * one AccountListModel per core list and stores them in models_ and lists_ at the index of their
 * AccountList value, so the deals table is lists_[3]. Row changes arrive through RowsChanged and
 * go to the matching model. The pending tab cancels through ctx_.trade, and the deals tab exports
 * and imports through the injected FileChooser. Selecting a deal stores its fill minute in
 * ctx_.views and emits dealMinuteChanged; the margin text is rebuilt when its tab is shown or its
 * label is clicked.
 */
#include "trading/DlgMyAccount.h"

#include <QBoxLayout>
#include <QFileDialog>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>

#include "app/TrainerContext.h"
#include "common/Decimal.h"
#include "trading/AccountListModel.h"
#include "trading/AccountStatistics.h"
#include "trading/DealExport.h"
#include "trading/DealImport.h"
#include "trading/LocalDateTime.h"
#include "trading/OrderCancel.h"
#include "trading/PanelWindow.h"
#include "trading/UserMessage.h"

namespace kestrel {

namespace {

const QColor kLightCyan(222, 255, 255);

QString FolderText(const std::filesystem::path& folder) {
  return QString::fromStdString(folder.string());
}

// The fill time "HH:MM:SS" as a minute of the day; -1 when it is none.
int MinuteOf(const std::string& time) {
  std::string digits;
  for (char c : time)
    if (c != ':') digits += c;
  // Fewer than four digits cannot hold hours and minutes, so the time counts as none.
  if (digits.size() < 4) return -1;
  const int32_t hhmmss = ParseDecimal(digits);
  // Hours times 60 plus minutes, with seconds dropped: "09:15:30" becomes 91530, then 9 * 60 + 15
  // = 555.
  return hhmmss / 10000 * 60 + hhmmss / 100 % 100;
}

}  // namespace

// Splits at the first bar. The part before it is the name, with any "(...)" and outer spaces cut
// off. The rest loses its bars and has semicolons turned into spaces. "CSV Files (*.csv)|*.csv|"
// gives "CSV Files (*.csv)", and "Data|*.a;*.b|" gives "Data (*.a *.b)". With no bar the patterns
// are empty and the result ends in " ()".
QString QtFilter(const char* filter) {
  const QString text = QString::fromUtf8(filter);
  const int bar = text.indexOf('|');
  const QString name = bar < 0 ? text : text.left(bar);
  QString patterns = bar < 0 ? QString() : text.mid(bar + 1);
  patterns.remove('|');
  patterns.replace(';', ' ');
  const int open = name.indexOf('(');
  return (open < 0 ? name : name.left(open)).trimmed() + " (" + patterns + ")";
}

// The save dialog starts on folder + "/" + name, and the open dialog starts in the folder. Both
// have an empty caption, and a cancelled dialog returns the empty string that callers treat as
// cancel.
FileChooser DialogFileChooser() {
  FileChooser files;
  files.save = [](QWidget* parent, const QString& folder, const QString& name,
                  const QString& filter) {
    return QFileDialog::getSaveFileName(parent, QString(), folder + "/" + name, filter);
  };
  files.open = [](QWidget* parent, const QString& folder, const QString& filter) {
    return QFileDialog::getOpenFileName(parent, QString(), folder, filter);
  };
  return files;
}

CDlgMyAccount::CDlgMyAccount(TrainerContext& ctx, Prompter& prompter, FileChooser files,
                             QWidget* parent)
    : QDialog(parent, Qt::Tool), ctx_(ctx), prompter_(prompter), files_(std::move(files)) {
  setWindowTitle(QStringLiteral("期貨帳戶"));
  setObjectName(QStringLiteral("accountWindow"));
  setFont(PanelFont());
  tabs_ = new QTabWidget(this);
  tabs_->setObjectName(QStringLiteral("tabs"));

  // Tabs go in the order of the Tab enum, so the indexes from currentChanged and ShowTab match
  // kOrdersTab to kMarginTab.
  tabs_->addTab(ListPage(AccountList::Orders, {50, 63, 55, 55, 55, 55, 80}),
                QStringLiteral("　委託單　"));

  QWidget* pending = ListPage(AccountList::Pending, {60, 63, 55, 55, 55, 55, 70});
  auto* cancelTicked = new QPushButton(QStringLiteral("刪單"), pending);
  auto* cancelAll = new QPushButton(QStringLiteral("全刪"), pending);
  cancelTicked->setObjectName(QStringLiteral("cancelTicked"));
  cancelAll->setObjectName(QStringLiteral("cancelAll"));
  auto* pendingButtons = new QHBoxLayout;
  pendingButtons->addStretch(1);
  pendingButtons->addWidget(cancelTicked);
  pendingButtons->addWidget(cancelAll);
  // ListPage gives each page a QVBoxLayout, so the button row lands below the table.
  static_cast<QVBoxLayout*>(pending->layout())->addLayout(pendingButtons);
  tabs_->addTab(pending, QStringLiteral("委託未成交"));
  connect(cancelTicked, &QPushButton::clicked, this,
          [this] { CancelByNumber(ctx_.trade, ctx_.accountRows.CheckedPendingNumbers()); });
  connect(cancelAll, &QPushButton::clicked, this, [this] { CancelAllPending(ctx_.trade); });

  tabs_->addTab(ListPage(AccountList::OpenLots, {50, 63, 55, 55, 55, 55, 80}),
                QStringLiteral("　未平倉　"));

  QWidget* deals =
      ListPage(AccountList::Deals, {50, 63, 63, 50, 53, 53, 53, 50, 55, 55, 55, 55, 55});
  auto* exportDeals = new QPushButton(QStringLiteral("匯出成交單"), deals);
  auto* exportAccount = new QPushButton(QStringLiteral("匯出含保證金帳戶"), deals);
  auto* importDeals = new QPushButton(QStringLiteral("匯入成交單"), deals);
  exportDeals->setObjectName(QStringLiteral("exportDeals"));
  exportAccount->setObjectName(QStringLiteral("exportAccount"));
  importDeals->setObjectName(QStringLiteral("importDeals"));
  auto* dealButtons = new QHBoxLayout;
  dealButtons->addStretch(1);
  dealButtons->addWidget(exportDeals);
  dealButtons->addWidget(exportAccount);
  dealButtons->addWidget(importDeals);
  static_cast<QVBoxLayout*>(deals->layout())->addLayout(dealButtons);
  tabs_->addTab(deals, QStringLiteral("　成交單　"));
  connect(exportDeals, &QPushButton::clicked, this, [this] { Export(false); });
  connect(exportAccount, &QPushButton::clicked, this, [this] { Export(true); });
  connect(importDeals, &QPushButton::clicked, this, &CDlgMyAccount::Import);
  // lists_[3] exists only after the deals ListPage call above, so this connection must come after
  // it.
  connect(lists_[3]->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          &CDlgMyAccount::FollowSelectedDeal);

  auto* marginPage = new QWidget;
  margin_ = new QLabel(marginPage);
  margin_->setObjectName(QStringLiteral("marginText"));
  margin_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  margin_->installEventFilter(this);
  auto* marginLayout = new QVBoxLayout(marginPage);
  marginLayout->addWidget(margin_, 1);
  tabs_->addTab(marginPage, QStringLiteral("保證金帳戶"));
  // The margin text is not kept live; it is recomputed each time its tab becomes current.
  connect(tabs_, &QTabWidget::currentChanged, this, [this](int tab) {
    if (tab == kMarginTab) RefreshStatistics();
  });

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(tabs_);
}

QWidget* CDlgMyAccount::ListPage(AccountList list, const std::vector<int>& widths) {
  const size_t which = static_cast<size_t>(list);
  AccountWindowRows& rows = ctx_.accountRows;
  // Both arrays are indexed by the AccountList value in Orders, Pending, OpenLots, Deals order.
  // The two order lists share one header set, and only the Pending model is built with the flag
  // set.
  std::vector<AccountRow>* data[] = {&rows.orders, &rows.pending, &rows.openLots, &rows.deals};
  const std::vector<std::string>* headers[] = {&OrderListHeaders(), &OrderListHeaders(),
                                               &OpenLotListHeaders(), &DealListHeaders()};
  models_[which] =
      new AccountListModel(*data[which], *headers[which], list == AccountList::Pending, this);
  auto* page = new QWidget;
  auto* view = new QTableView(page);
  view->setModel(models_[which]);
  view->setSelectionBehavior(QAbstractItemView::SelectRows);
  view->setSelectionMode(QAbstractItemView::SingleSelection);
  view->setEditTriggers(QAbstractItemView::NoEditTriggers);
  view->setShowGrid(true);
  view->setWordWrap(false);
  view->verticalHeader()->hide();
  view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
  // Fixed rows, each one text line high plus 4 pixels.
  view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 4);
  view->horizontalHeader()->setSectionsClickable(false);
  view->horizontalHeader()->setHighlightSections(false);
  // Columns beyond the given widths keep the view's default width.
  for (size_t c = 0; c < widths.size(); ++c) view->setColumnWidth(static_cast<int>(c), widths[c]);
  QPalette pal = view->palette();
  pal.setColor(QPalette::Base, kLightCyan);
  view->setPalette(pal);
  lists_[which] = view;
  auto* layout = new QVBoxLayout(page);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->addWidget(view, 1);
  return page;
}

QTableView& CDlgMyAccount::List(AccountList list) const {
  return *lists_[static_cast<size_t>(list)];
}

void CDlgMyAccount::RowsChanged(AccountList list, RowChange change, int row) {
  const size_t which = static_cast<size_t>(list);
  models_[which]->Follow(change, row);
  // An appended row is scrolled into view so the newest entry shows.
  if (change == RowChange::Appended) lists_[which]->scrollToBottom();
}

void CDlgMyAccount::ShowFirstDeal() {
  lists_[3]->scrollToTop();
}

void CDlgMyAccount::RefreshStatistics() {
  // Recomputed from ctx_.account and ctx_.trades on each call; ctx_.day must point at the loaded
  // day for its date text.
  const AccountStatistics stats = ComputeAccountStatistics(ctx_.account, ctx_.trades);
  margin_->setText(QString::fromStdString(MarginAccountText(stats, ctx_.day->dateText)));
}

void CDlgMyAccount::ShowTab(int tab) {
  tabs_->setCurrentIndex(tab);
}

void CDlgMyAccount::Export(bool withAccount) {
  // The check comes before the file dialog, so a refused export never asks for a path. The refusal
  // depends only on whether the session clock is running.
  if (const auto refusal = CheckDealExportAllowed(ctx_.clock.sessionRunning)) {
    prompter_.Message(refusal->text, refusal->caption);
    return;
  }
  const QString path =
      files_.save(this, FolderText(ctx_.config.folders.diary),
                  QString::fromUtf8(withAccount ? kDetailedDealExportName : kDealExportName),
                  QtFilter(kCsvFilter));
  if (path.isEmpty()) return;
  DealExportInput in;
  in.kind = withAccount ? DealExportKind::WithAccount : DealExportKind::Deals;
  in.deals = &ctx_.accountRows.deals;
  in.dateText = ctx_.day->dateText;
  in.now = LocalNow();
  in.dealQty = ctx_.trades.dealQty;
  // The statistics are taken at export time, not from the margin tab's last text.
  in.stats = ComputeAccountStatistics(ctx_.account, ctx_.trades);
  // Only a failed write produces a message; a good write is silent.
  if (const auto failed = WriteDealExport(path.toStdString(), in))
    prompter_.Message(failed->text, failed->caption);
}

void CDlgMyAccount::Import() {
  if (const auto refusal = CheckDealImportAllowed(ctx_.clock.sessionRunning)) {
    prompter_.Message(refusal->text, refusal->caption);
    return;
  }
  const QString path =
      files_.open(this, FolderText(ctx_.config.folders.diary), QtFilter(kDealImportFilter));
  if (path.isEmpty()) return;
  ShowMessages(prompter_, ImportDeals(ctx_.trade, path.toStdString()));
}

void CDlgMyAccount::FollowSelectedDeal() {
  // The view allows single selection only, so the first selected row is the one selected row.
  const QModelIndexList rows = lists_[3]->selectionModel()->selectedRows();
  int minute = -1;
  if (!rows.isEmpty()) {
    const size_t row = static_cast<size_t>(rows.first().row());
    const std::vector<AccountRow>& deals = ctx_.accountRows.deals;
    // The row is checked against the deals vector before indexing. A row past the data counts as
    // none, and so does an unreadable fill time.
    if (row < deals.size()) minute = MinuteOf(deals[row].cells[kDealFillTime]);
  }
  // The signal fires only on a change, and the new minute is stored in ctx_.views before it is
  // emitted.
  if (minute == ctx_.views.selectedDealMinute) return;
  ctx_.views.selectedDealMinute = minute;
  emit dealMinuteChanged(minute);
}

KeptPlace CDlgMyAccount::Place() const {
  AppSettings& s = ctx_.settings;
  return {s.MY_ACCOUNT_X, s.MY_ACCOUNT_Y, s.MY_ACCOUNT_WIDTH, s.MY_ACCOUNT_HEIGHT, 0, 1};
}

void CDlgMyAccount::ShowWindow() {
  // Only the first show places the window from the settings; later shows leave it where the user
  // put it.
  if (!placed_) {
    placed_ = true;
    PlaceAsKept(*this, Place());
  }
  ShowOnTop(*this);
}

void CDlgMyAccount::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // After the base handler, each move or resize hands the geometry to KeepPlace with the same
  // settings fields that ShowWindow reads.
  KeepPlace(*this, Place());
}

void CDlgMyAccount::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  KeepPlace(*this, Place());
}

bool CDlgMyAccount::eventFilter(QObject* watched, QEvent* event) {
  // A press on the margin label refreshes the text, and the event still goes on to the base
  // filter.
  if (watched == margin_ && event->type() == QEvent::MouseButtonPress) RefreshStatistics();
  return QDialog::eventFilter(watched, event);
}

}  // namespace kestrel
