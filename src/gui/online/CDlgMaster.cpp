/*
 * Builds the instructor monitor window and connects it to an InstructorMonitor that runs its own
 * thread. That thread reaches the widgets only through handOffs_: each arrival posts a queued call
 * here that runs the pending hand-offs. QueuedMonitorWindow ties those hand-offs to table_, the
 * prompter, a title setter and FollowTable. Most buttons pass the prompter to the monitor's Press
 * methods, while unlock and the score export run on this thread. Unset seams get owned defaults,
 * and Stop has to run before those members are destroyed.
 */
#include "online/CDlgMaster.h"

#include <QCheckBox>
#include <QDate>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMetaObject>
#include <QScreen>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>

#include "classroom/InstructorMonitor.h"
#include "classroom/InterruptibleSleeper.h"
#include "classroom/ScoreExport.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "online/CDlgMonth.h"
#include "online/CWebGrab.h"
#include "online/MonitorTableModel.h"
#include "trading/ShadedButton.h"
#include "widgets/MessageBoxPrompter.h"
#include "widgets/PlainRowStyle.h"
#include "widgets/PlainTextDelegate.h"
#include "widgets/ReportListStyle.h"

namespace kestrel {

namespace {

constexpr QRgb kButtonTint = qRgb(176, 208, 240);
constexpr QRgb kBackground = qRgb(226, 236, 246);

}  // namespace

CDlgMaster::CDlgMaster(MonitorEnvironment env, MonitorSeams seams, QWidget* parent)
    : QDialog(parent),
      env_(std::move(env)),
      seams_(std::move(seams)),
      ownFetcher_(seams_.fetcher != nullptr ? nullptr : std::make_unique<CWebGrab>()),
      ownClock_(seams_.clock != nullptr ? nullptr : std::make_unique<SteadyClock>()),
      boxes_(std::make_unique<MessageBoxPrompter>(this)),
      prompter_(seams_.prompter != nullptr ? *seams_.prompter : *boxes_),
      waits_(std::make_unique<InterruptibleSleeper>(seams_.waits)) {
  // An empty save function counts as the whole files seam being unset, so all of it is replaced.
  if (!seams_.files.save) seams_.files = DialogFileChooser();
  // Without a today seam, the score file's date comes from LocalNow.
  if (!seams_.today) seams_.today = LocalNow;
  setObjectName("instructorMonitor");
  setWindowTitle("講師監控視窗");
  setAutoFillBackground(true);
  QPalette shade = palette();
  shade.setColor(QPalette::Window, QColor(kBackground));
  setPalette(shade);

  // The model wraps table_, the same table the hand-offs refill.
  model_ = new MonitorTableModel(table_, this);
  list_ = new QTableView(this);
  list_->setObjectName("classList");
  list_->setModel(model_);
  ApplyRecordListStyle(*list_);
  // The list repaints every few seconds with a whole class in it: cells are
  // painted as plain text, without the style's item panels.
  list_->setItemDelegate(new PlainTextDelegate(list_));
  UsePlainRows(*list_);
  list_->setSelectionMode(QAbstractItemView::SingleSelection);
  list_->setAlternatingRowColors(false);
  QHeaderView* header = list_->horizontalHeader();
  header->setDefaultAlignment(Qt::AlignCenter);
  header->setStretchLastSection(false);
  header->setMinimumSectionSize(0);
  int listWidth = 0;
  for (int column = 0; column < MonitorTableModel::kColumns; ++column) {
    list_->setColumnWidth(column, MonitorTableModel::kColumnWidths[column]);
    listWidth += MonitorTableModel::kColumnWidths[column];
  }
  list_->setColumnHidden(MonitorTableModel::kColumns - 1, true);
  // The minimum width is the sum of every column width in kColumnWidths, plus the vertical scroll
  // bar and the frame on both sides.
  list_->setMinimumWidth(listWidth + list_->verticalScrollBar()->sizeHint().width() +
                         2 * list_->frameWidth());
  list_->setMinimumHeight(320);

  QPushButton* pick = AddButton("選取日期", "selectDate");
  QPushButton* open = AddButton("開盤", "openClass");
  QPushButton* close = AddButton("收盤", "closeClass");
  QPushButton* unlock = AddButton("解除鎖定", "unlock");
  QPushButton* scores = AddButton("匯出成績", "exportScores");
  sort_ = new QCheckBox("依損益排序", this);
  sort_->setObjectName("sortByResult");

  auto* buttons = new QHBoxLayout;
  for (QPushButton* b : {pick, open, close, unlock, scores}) buttons->addWidget(b);
  buttons->addStretch();
  buttons->addWidget(sort_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(pick, &QPushButton::clicked, this, &CDlgMaster::PressSelectDate);
  connect(open, &QPushButton::clicked, this, &CDlgMaster::PressOpen);
  connect(close, &QPushButton::clicked, this, &CDlgMaster::PressClose);
  connect(unlock, &QPushButton::clicked, this, &CDlgMaster::PressUnlock);
  connect(scores, &QPushButton::clicked, this, &CDlgMaster::PressExportScores);
  connect(sort_, &QCheckBox::toggled, this, &CDlgMaster::SetSortByResult);

  // The thread posts a run of its hand-offs to this window's thread each time
  // it waits on one. The window outlives the thread (Stop joins it first).
  handOffs_.SetArrivalHook([this] {
    // The call is queued, so RunPending runs from this window's event loop and never on the thread
    // that fired the hook.
    QMetaObject::invokeMethod(
        this, [this] { handOffs_.RunPending(); }, Qt::QueuedConnection);
  });
  // The window object turns hand-offs into calls on table_, prompter_, the title and FollowTable;
  // it must exist before the monitor that receives it.
  window_ = std::make_unique<QueuedMonitorWindow>(
      handOffs_, table_, prompter_,
      [this](const std::string& title) { setWindowTitle(QString::fromStdString(title)); },
      [this] { FollowTable(); });
  MonitorConfig config;
  config.bases = env_.bases;
  config.account = env_.instructor;
  // Each dependency is the seam when one is set, otherwise the object owned by this dialog, so
  // every reference outlives the monitor up to Stop.
  monitor_ = std::make_unique<InstructorMonitor>(
      config, seams_.fetcher != nullptr ? *seams_.fetcher : *ownFetcher_,
      seams_.clock != nullptr ? *seams_.clock : *ownClock_, *waits_, *window_);
  adjustSize();
}

CDlgMaster::~CDlgMaster() {
  // Before any member the thread uses goes.
  Stop();
}

QPushButton* CDlgMaster::AddButton(const char* text, const char* name) {
  auto* button = new ShadedButton(QString::fromUtf8(text), QColor(kButtonTint), this);
  button->setObjectName(name);
  // Enter does nothing: no button is the default.
  button->setAutoDefault(false);
  // Both flags are cleared, so neither focus nor a dialog default makes Enter press this button.
  button->setDefault(false);
  button->setMinimumSize(80, 28);
  return button;
}

void CDlgMaster::Start() {
  // Sized as it will show (the style's polish can change it), then centred.
  ensurePolished();
  adjustSize();
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    QRect place = frameGeometry();
    place.moveCenter(screen->availableGeometry().center());
    move(place.topLeft());
  }
  // The thread starts only after the window has been sized and placed.
  monitor_->Start();
}

void CDlgMaster::Stop() {
  monitor_->Stop();
}

bool CDlgMaster::Running() const {
  return monitor_->Running();
}

void CDlgMaster::ShowClass(const std::vector<ClassRecord>& records) {
  // table_ takes the records first; FollowTable then brings the model up to date from it.
  table_.Refill(records);
  FollowTable();
}

void CDlgMaster::FollowTable() {
  model_->Follow();
  // This counts every follow, both from ShowClass and from window_'s callback, and Refilled is
  // emitted after each one.
  ++refills_;
  emit Refilled();
}

std::optional<ChosenDay> CDlgMaster::PickDay() {
  // The calendar opens on the remembered day when the environment supplies one, otherwise on
  // today.
  CDlgMonth calendar(env_.lastChosenDay ? env_.lastChosenDay() : std::nullopt, QDate::currentDate(),
                     this);
  // A cancelled calendar, or one with nothing chosen, returns nullopt and leaves the remembered
  // day untouched.
  if (calendar.exec() != QDialog::Accepted || !calendar.Chosen()) return std::nullopt;
  // Only an accepted pick clears the remembered day, and only when forgetChosenDay is set.
  if (env_.forgetChosenDay) env_.forgetChosenDay();
  return calendar.Chosen();
}

void CDlgMaster::PressSelectDate() {
  // The monitor decides whether to ask for a day; the calendar opens only through this callback.
  monitor_->PressAssign(prompter_, [this] { return PickDay(); });
}

void CDlgMaster::PressOpen() {
  monitor_->PressOpen(prompter_);
}

void CDlgMaster::PressClose() {
  monitor_->PressClose(prompter_);
}

void CDlgMaster::SetSortByResult(bool sort) {
  // A direct call with a value that differs from the box calls setChecked, and the toggle comes
  // back here with matching values. That second pass tells the monitor, so the monitor hears once
  // whether the call came from the box or from code.
  if (sort_->isChecked() != sort)
    sort_->setChecked(sort);  // toggles back here
  else
    monitor_->SetSortByResult(sort);
}

void CDlgMaster::PressUnlock() {
  // Only the first selected row is used, and only when it lies within the model's rows; otherwise
  // the account stays empty and nullptr is passed.
  const QModelIndexList rows = list_->selectionModel()->selectedRows();
  std::optional<std::string> account;
  if (!rows.isEmpty() && rows.first().row() < model_->rowCount())
    account = model_->Rows()[static_cast<size_t>(rows.first().row())].account;
  // The unlock uses commandFetcher, the user-interface thread's fetcher, not the one the monitor
  // thread uses.
  kestrel::PressUnlock(env_.commandFetcher, env_.bases, env_.instructor,
                       account ? &*account : nullptr, prompter_);
}

void CDlgMaster::PressExportScores() {
  QString path = seams_.files.save(this, QString::fromStdString(env_.diaryFolder.string()),
                                   QString(), QtFilter(kScoreFilter));
  // An empty path means the chooser was cancelled, and nothing is written.
  if (path.isEmpty()) return;
  std::filesystem::path file(path.toStdString());
  // A name typed without an extension gets kScoreExtension appended; a name that has one is kept
  // as typed.
  if (!file.has_extension()) file += kScoreExtension;
  // Rows are exported in the model's current order. A set result carries the text and caption that
  // are shown.
  if (const auto failed = WriteScoreExport(file, model_->Rows(), seams_.today()))
    prompter_.Message(failed->text, failed->caption);
}

void CDlgMaster::keyPressEvent(QKeyEvent* event) {
  // Enter does nothing; Escape hides the window as closing does.
  if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) return;
  QDialog::keyPressEvent(event);
}

}  // namespace kestrel
