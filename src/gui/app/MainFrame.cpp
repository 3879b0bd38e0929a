/*
 * The main trading window: it builds two splitter columns of panes plus the menus, toolbar and
 * status bar. It routes every command id either to a registered pane owner or to its own handlers,
 * and drives the replay's heartbeat, fast playback and rewind. A PaneLayout holds the row and
 * column sizes: the splitters are copied into it before a layout change and written back from it
 * afterwards. Prompts go through a wrapper that is handed the heartbeat's suspend and resume
 * callbacks. Fast playback pumps the event loop, so whatever cannot run during it is refused or
 * queued until it ends.
 */
#include "app/MainFrame.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>

#include <algorithm>

#include "app/CommandActions.h"
#include "app/CommandOwner.h"
#include "app/HeartbeatPausingPrompter.h"
#include "app/TrainerContext.h"
#include "charts/ChartRedraw.h"
#include "charts/LeftBias.h"
#include "charts/LeftDraw1.h"
#include "charts/LeftView.h"
#include "charts/ParameterCommands.h"
#include "charts/ShapeCommands.h"
#include "colours/DlgColorSet.h"
#include "common/Clock.h"
#include "online/DayDownload.h"
#include "panels/LeftStock.h"
#include "panels/OrderReportModel.h"
#include "panels/PlaceholderPane.h"
#include "panels/Right5BView.h"
#include "panels/RightDownView.h"
#include "panels/RightOrderView.h"
#include "panels/RightUpView.h"
#include "panels/StockListTableModel.h"
#include "panels/TickListTableModel.h"
#include "replay/DlgProgress.h"
#include "replay/DlgTimeBack.h"
#include "replay/DlgTrainNote.h"
#include "trading/DlgConfig.h"
#include "trading/DlgTradeDiary.h"
#include "trading/DlgTradeHistory.h"
#include "trading/TradePanels.h"
#include "widgets/ColoredStatusBar.h"
#include "widgets/FlatSplitter.h"
#include "widgets/MessageBoxPrompter.h"

namespace kestrel {

namespace {

// Delay after construction before OnStartupLogin runs from the event loop.
constexpr int kStartupTimerMs = 500;  // timer 101
constexpr int kMinimumWidth = 800;
constexpr int kMinimumHeight = 600;
// Fast playback lets the window breathe at most this often (ms).
constexpr int kPlaybackEventsEveryMs = 15;

constexpr int32_t kYellow = 0x00FFFF;
constexpr int32_t kGreen = 0x00FF00;
constexpr int32_t kRed = 0x0000FF;
constexpr int32_t kWhite = 0xFFFFFF;
constexpr int32_t kMagenta = 0xFF00FF;
constexpr int32_t kBlue = 0xFF0000;

// Shown in the date pane in place of the day's date while the date is hidden; it starts with a
// full-width space, like the clock pane's text.
const char* const kHiddenDateText = "　隱藏中";

}  // namespace

CMainFrame::CMainFrame(AppConfig config, FrameServices services, QWidget* parent)
    : QMainWindow(parent), services_(services), sinks_(*this) {
  // Any of the clock, sleeper and prompter left null gets a default owned by the window, so those
  // service pointers are non-null from here on.
  if (services_.clock == nullptr) {
    ownClock_ = std::make_unique<SteadyClock>();
    services_.clock = ownClock_.get();
  }
  if (services_.sleeper == nullptr) {
    ownSleeper_ = std::make_unique<ThreadSleeper>();
    services_.sleeper = ownSleeper_.get();
  }
  if (services_.prompter == nullptr) {
    ownPrompter_ = std::make_unique<MessageBoxPrompter>(this);
    services_.prompter = ownPrompter_.get();
  }
  // The wrapper is given SuspendHeartbeat and ResumeHeartbeatIfWanted as its two callbacks. The
  // resume side decides from the clock alone, not from what SuspendHeartbeat reported.
  prompter_ = std::make_unique<HeartbeatPausingPrompter>(
      *services_.prompter, [this] { return SuspendHeartbeat(); },
      [this] { ResumeHeartbeatIfWanted(); });
  // The context is built before the layout and the trading panels because both are constructed
  // from it; the window's sinks fill all three sink slots.
  ctx_ = std::make_unique<TrainerContext>(std::move(config), *services_.clock,
                                          TrainerSinks{&sinks_, &sinks_, &sinks_});
  layout_ = std::make_unique<PaneLayout>(ctx_->settings);
  // The hooks let the panels ask whether student mode is on and whether a fast playback or a
  // rewind is in progress, and request a full chart redraw; the window is their Qt parent.
  trading_ = new TradePanels(
      *ctx_, *prompter_,
      TradePanels::Hooks{[this] { return flags_.studentMode; },
                         [this] { return ctx_->clock.fastPlaybackRunning || rewinding_; },
                         [this] { RedrawChartsFully(); }},
      this);

  setWindowTitle("Kestrel");
  setMinimumSize(kMinimumWidth, kMinimumHeight);
  // The panes come first so their command owners are registered before RefreshCommandStates first
  // asks for states. UpdateStatusPanes does nothing until BuildBars has made the status bar.
  BuildPanes();
  layout_->SetPanesBuilt();
  BuildBars();
  UpdateStatusPanes();
  RefreshCommandStates();
  panes_[kLeft][PaneLayout::kChart2]->setFocus();

  // With the window as context object, Qt drops the startup callback if the window is destroyed
  // before the delay ends.
  QTimer::singleShot(kStartupTimerMs, this, [this] { OnStartupLogin(); });
}

CMainFrame::~CMainFrame() {
  // Runs while the tick view still exists: Qt deletes the child panes only after this destructor
  // body.
  if (tickView_ != nullptr) tickView_->StopHeartbeat();
}

// ---- panes and layout -------------------------------------------------------

void CMainFrame::BuildPanes() {
  // Two vertical splitters sit inside one horizontal splitter. A drag on any of them copies the
  // shown sizes into the layout.
  main_ = new CFlatSplitterWnd(Qt::Horizontal, this);
  for (int c = 0; c < 2; ++c) {
    columns_[c] = new CFlatSplitterWnd(Qt::Vertical, main_);
    main_->addWidget(columns_[c]);
    connect(columns_[c], &QSplitter::splitterMoved, this, [this] { SyncFromSplitters(); });
  }
  connect(main_, &QSplitter::splitterMoved, this, [this] { SyncFromSplitters(); });

  chart1_ = new CLeftDraw1(*ctx_, columns_[kLeft]);
  chart2_ = new CLeftView(*ctx_, columns_[kLeft]);
  analysis_ = new CLeftBias(*ctx_, *chart2_, columns_[kLeft]);
  stockModel_ = new StockListTableModel(ctx_->stockList, ctx_->config.colours, this);
  stockView_ = new CLeftStock(*stockModel_, ctx_->config.colours, columns_[kLeft]);
  connect(stockView_, &CLeftStock::stockChosen, this, &CMainFrame::ShowStockInChart2);
  connect(chart2_, &CChartView::selectedStockChanged, stockView_, &CLeftStock::FollowStock);
  // Other code indexes these rows with PaneLayout's row constants, so this order must match them.
  panes_[kLeft] = {stockView_, chart1_, chart2_, analysis_};
  for (CChartView* chart : {chart1_, chart2_}) {
    // Owners register in the order chart 1, chart 2, shape commands, parameter commands, analysis.
    // An id claimed twice goes to the later owner, since each registration overwrites the map
    // entry.
    AddCommandOwner(*chart);
    connect(chart, &CChartView::commandStateChanged, this, [this] { RefreshCommandStates(); });
    connect(chart, &CChartView::shapesChanged, this, [this] { RedrawChartsFully(); });
  }
  shapeCommands_ = std::make_unique<CShapeCommands>(
      *ctx_, *prompter_, [this] { RedrawChartsFully(); },
      [this] {
        chart1_->HideQuery();
        chart2_->HideQuery();
      });
  AddCommandOwner(*shapeCommands_);
  parameterCommands_ =
      std::make_unique<CParameterCommands>(*ctx_, *prompter_, *this, [this](int pane) {
        if (pane == 1 || pane == 2) ChartPane(pane)->RedrawFull();
        if (pane == 3) analysis_->RedrawFull();
      });
  AddCommandOwner(*parameterCommands_);
  AddCommandOwner(*analysis_);
  connect(analysis_, &CLeftBias::commandStateChanged, this, [this] { RefreshCommandStates(); });

  tickModel_ = new TickListTableModel(ctx_->tickList, ctx_->config.colours, this);
  orderModel_ = new OrderReportModel(ctx_->config.colours, this);
  tickView_ = new CRightDownView(*tickModel_, ctx_->config.colours, columns_[kRight]);
  // The tick view's timer is the replay heartbeat: each of its ticks calls OnHeartbeat.
  tickView_->SetHeartbeatHandler([this] { OnHeartbeat(); });
  orderView_ = new CRightOrderView(*orderModel_, ctx_->config.colours, columns_[kRight]);
  summary_ = new CRightUpView(*ctx_, ScreenWidth(), columns_[kRight]);
  bestFive_ = new CRight5BView(*ctx_, columns_[kRight]);
  panes_[kRight] = {summary_, bestFive_, orderView_, tickView_};

  for (int c = 0; c < 2; ++c) {
    for (int r = 0; r < 4; ++r) {
      columns_[c]->addWidget(panes_[c][r]);
      panes_[c][r]->setMinimumSize(0, 0);
      // Only the last row of each column stretches on resize, and the left column takes all the
      // horizontal stretch.
      columns_[c]->setStretchFactor(r, r == 3 ? 1 : 0);
    }
  }
  main_->setStretchFactor(0, 1);
  main_->setStretchFactor(1, 0);
  // This filter is what triggers LayOutFor on each resize of the central splitter.
  main_->installEventFilter(this);
  setCentralWidget(main_);
}

void CMainFrame::AddCommandOwner(CommandOwner& owner) {
  // Each id the owner lists replaces any earlier owner of that id.
  for (int32_t id : owner.OwnedCommands()) owners_[id] = &owner;
}

QWidget* CMainFrame::Pane(int column, int row) const {
  // Indexes outside two columns by four rows yield nullptr.
  if (column < 0 || column > 1 || row < 0 || row > 3) return nullptr;
  return panes_[column][row];
}

QSplitter* CMainFrame::MainSplitter() const {
  return main_;
}

QSplitter* CMainFrame::ColumnSplitter(int column) const {
  // Any column other than kRight gives the left splitter.
  return column == kRight ? columns_[kRight] : columns_[kLeft];
}

int CMainFrame::ScreenWidth() const {
  if (services_.screenWidth > 0) return services_.screenWidth;
  const QScreen* s = screen();
  // A positive screenWidth service overrides the screen; with no screen the width falls back to
  // 1280.
  return s != nullptr ? s->geometry().width() : 1280;
}

void CMainFrame::SyncFromSplitters() {
  // The user may have dragged a bar: the layout starts from what is shown.
  auto copy = [](const QSplitter* splitter, std::vector<SplitterRow>& rows) {
    // A hidden splitter is skipped, so its rows keep the sizes last stored. Only as many rows are
    // copied as both the layout and the splitter have.
    if (!splitter->isVisible()) return;
    const QList<int> sizes = splitter->sizes();
    for (size_t i = 0; i < rows.size() && i < static_cast<size_t>(sizes.size()); ++i) {
      rows[i].current = sizes[static_cast<qsizetype>(i)];
    }
  };
  copy(main_, layout_->columns());
  copy(columns_[kLeft], layout_->left());
  copy(columns_[kRight], layout_->right());
}

void CMainFrame::ApplyLayout() {
  auto apply = [](QSplitter* splitter, const std::vector<SplitterRow>& rows) {
    QList<int> sizes;
    for (size_t i = 0; i < rows.size(); ++i) {
      // Assumes the splitter holds at least as many widgets as the layout has rows.
      QWidget* w = splitter->widget(static_cast<int>(i));
      // A row of no height is hidden, bar and all, until it gets room again.
      if (w->isHidden() != (rows[i].current <= 0)) w->setVisible(rows[i].current > 0);
      // Negative sizes are sent to the splitter as 0.
      sizes << std::max(rows[i].current, 0);
    }
    splitter->setSizes(sizes);
  };
  apply(main_, layout_->columns());
  apply(columns_[kLeft], layout_->left());
  apply(columns_[kRight], layout_->right());
}

void CMainFrame::LayOutPanes() {
  LayOutFor(main_->size());
}

void CMainFrame::LayOutFor(const QSize& size) {
  // The splitters' own pass first (the last row takes what is left), then the
  // window's rules on top of it.
  LayOutSplitter(layout_->left(), size.height(), PaneLayout::kBarSize);
  LayOutSplitter(layout_->right(), size.height(), PaneLayout::kBarSize);
  layout_->Resize(size.width(), size.height(), ScreenWidth());
  ApplyLayout();
}

void CMainFrame::ShowBestFive(bool shown) {
  // Picks up the user's drags first, so the change starts from the sizes on screen.
  SyncFromSplitters();
  layout_->ShowBestFive(shown);
  ApplyLayout();
}

bool CMainFrame::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::Resize) {
    if (watched == main_) {
      LayOutFor(static_cast<QResizeEvent*>(event)->size());
    } else if (watched == statusBar_) {
      const int w = static_cast<QResizeEvent*>(event)->size().width();
      // Panes 0 and 1 share what is left after 205 pixels, with pane 0 taking 80 more. A width of
      // 605 gives 280 and 120. At 204 or less they keep their last widths, while panes 2 and 3 are
      // always fixed.
      if (w > 204) {
        statusBar_->SetPaneWidth(0, (w - 205) / 2 + 80);
        statusBar_->SetPaneWidth(1, (w - 205) / 2 - 80);
      }
      statusBar_->SetPaneWidth(2, 85);
      statusBar_->SetPaneWidth(3, 120);
    }
  }
  // The event is passed on in every case, so the splitter and status bar still handle their own
  // resize.
  return QMainWindow::eventFilter(watched, event);
}

// ---- bars ---------------------------------------------------------------------

void CMainFrame::BuildBars() {
  // The actions call back into RunCommand and StateOf, so menu items, toolbar buttons and
  // accelerators all pass the same enable check.
  actions_ = new CommandActions(
      *this, [this](int id) { RunCommand(id); }, [this](int id) { return StateOf(id); });
  actions_->BuildMenuBar(*menuBar());
  toolBar_ = addToolBar("Toolbar");
  toolBar_->setObjectName("toolbar");
  actions_->BuildToolBar(*toolBar_);
  actions_->BuildAccelerators();

  statusBar_ = new CColoredStatusBarCtrl(this);
  // Starting widths only; the status bar's first resize event sets the working ones.
  statusBar_->SetPaneWidth(0, 40);
  statusBar_->SetPaneWidth(1, 40);
  statusBar_->SetPaneWidth(2, 60);
  setStatusBar(statusBar_);
  statusBar_->installEventFilter(this);
  connect(statusBar_, &CColoredStatusBarCtrl::paneClicked, this, &CMainFrame::OnStatusPaneClicked);
}

void CMainFrame::UpdateStatusPanes() {
  if (statusBar_ == nullptr) return;
  const ReplayClock& clock = ctx_->clock;
  // Pane 0 shows the trade status in yellow during a session and the general message in green
  // otherwise.
  if (clock.sessionRunning)
    statusBar_->SetPane(0, tradeStatus_, kYellow);
  else
    statusBar_->SetPane(0, generalMessage_, kGreen);
  // Deal kind 1 paints the deal report red, 2 green, and any other value white.
  const int32_t dealColour = dealKind_ == 1 ? kRed : dealKind_ == 2 ? kGreen : kWhite;
  statusBar_->SetPane(1, dealReport_, dealColour);
  const QString date = ctx_->views.hideDate ? QString::fromUtf8(kHiddenDateText)
                                            : " " + QString::fromStdString(ctx_->day->dateText);
  statusBar_->SetPane(2, date, kWhite, kMagenta);
  statusBar_->SetPane(3, "　" + QString::fromStdString(clock.clockText), kWhite, kBlue);
}

void CMainFrame::SetGeneralMessage(const QString& text) {
  generalMessage_ = text;
  UpdateStatusPanes();
}

void CMainFrame::SetTradeStatus(const std::string& text) {
  tradeStatus_ = QString::fromStdString(text);
  UpdateStatusPanes();
}

void CMainFrame::SetDealReport(const std::string& text, int32_t dealKind) {
  dealReport_ = QString::fromStdString(text);
  dealKind_ = dealKind;
  UpdateStatusPanes();
}

void CMainFrame::OnStatusPaneClicked(int pane) {
  // RunCommand checks the enable rule again, so a click on a disabled command does nothing.
  if (pane == 0 && ctx_->day->dayLoaded) RunCommand(kCmdFastLadder);
  // Pane 1 toggles the order report exactly as F8 does.
  if (pane == 1) RunCommand(kCmdToggleOrderReport);
}

// ---- commands -----------------------------------------------------------------

FrameCommandState CMainFrame::StateOf(int id) const {
  // A registered owner answers for its ids by itself; the frame flags are consulted only for the
  // rest.
  if (auto owner = owners_.find(id); owner != owners_.end()) return owner->second->CommandState(id);
  FrameFlags flags = flags_;
  // The stored flags hold only login, rights and student mode; the rest is read live from the
  // views, the layout and the status bar, which counts as visible before it exists.
  flags.hideDate = ctx_->views.hideDate;
  flags.indexWindowShown = layout_->IndexWindowShown();
  flags.statusBarVisible = statusBar_ == nullptr || !statusBar_->isHidden();
  return CommandStateFor(id, ctx_->engine, ctx_->settings, flags);
}

void CMainFrame::RefreshCommandStates() {
  if (actions_ != nullptr) actions_->Refresh();
  // Remembering the clock here lets OnHeartbeat notice when a heartbeat has itself ended or paused
  // the session.
  lastRunning_ = ctx_->clock.sessionRunning;
  lastPaused_ = ctx_->clock.sessionPaused;
}

void CMainFrame::AfterCommand() {
  UpdateStatusPanes();
  RefreshCommandStates();
}

bool CMainFrame::RunCommand(int id) {
  // A key can arrive before the menus were refreshed: the rule is asked again.
  if (!StateOf(id).enabled) return false;
  if (auto owner = owners_.find(id); owner != owners_.end()) {
    owner->second->RunOwnedCommand(id);
    AfterCommand();
    return true;
  }
  ReplayEngine& engine = ctx_->engine;
  AppSettings& s = ctx_->settings;
  auto focusChart = [this](int number) { Chart(number)->setFocus(); };
  switch (id) {
    case kCmdEndSession: OnEndSession(); break;
    case kCmdFastPlayback: OnFastPlayback(); break;
    case kCmdTimeRewind: OnTimeRewind(); break;
    // Each toggle copies the splitter sizes into the layout first. The layout reports whether
    // anything changed, and only then is the layout applied.
    case kCmdToggleStockList:
      SyncFromSplitters();
      if (layout_->ToggleStockList()) ApplyLayout();
      focusChart(2);
      break;
    case kCmdToggleChart1:
      SyncFromSplitters();
      if (layout_->ToggleChart1()) ApplyLayout();
      focusChart(1);
      break;
    case kCmdToggleAnalysis:
      SyncFromSplitters();
      if (layout_->ToggleAnalysis()) ApplyLayout();
      break;
    case kCmdToggleOrderReport:
      SyncFromSplitters();
      // A refused order-report toggle returns false and skips AfterCommand, unlike the other
      // toggles.
      if (!layout_->ToggleOrderReport()) return false;
      ApplyLayout();
      focusChart(2);
      break;
    case kCmdToggleIndexWindow:
      SyncFromSplitters();
      if (layout_->ToggleIndexWindow(ScreenWidth())) ApplyLayout();
      break;
    case kCmdHideDate: OnHideDate(); break;
    // Flips between 1 and 0; any other stored value becomes 1.
    case kCmdRealBook: s.REAL_5B = s.REAL_5B == 1 ? 0 : 1; break;
    case kCmdSafeDownload: s.SAFE_DOWNLOAD = s.SAFE_DOWNLOAD == 1 ? 0 : 1; break;
    case kCmdBlackPreset:
    case kCmdWhitePreset: {
      const ColourPreset preset = id == kCmdBlackPreset ? ColourPreset::Black : ColourPreset::White;
      // Nothing changes unless the user answers Yes.
      if (prompter_->Ask(PresetQuestion(preset), "提示", PromptButtons::YesNo) != PromptAnswer::Yes)
        break;
      ApplyPreset(ctx_->config.colours, preset);
      ColoursChanged();
      break;
    }
    case kCmdSimplePanel:
    case kCmdEasyPanel:
    case kCmdFastLadder:
    case kCmdAccountWindow: trading_->ShowPanel(id); break;
    case kCmdTradeHistory:
      CDlgTradeHistory(ctx_->config.folders.diary, *prompter_, this).exec();
      break;
    case kCmdTradeDiary:
      CDlgTradeDiary(ctx_->config.folders.diary, ctx_->day->dateText, *prompter_, this).exec();
      break;
    case kCmdTradingSettings: {
      CDlgConfig dialog(ctx_->config.folders.SetupIni(), ctx_->account, s, *prompter_, this);
      // The product is refilled only when the dialog is accepted.
      if (dialog.exec() == QDialog::Accepted) trading_->RefillProduct(dialog.ProductName());
      break;
    }
    case kCmdSmallPanelFont:
    case kCmdLargePanelFont:
      s.FAST_TRADE_BIGUI = id == kCmdLargePanelFont ? 1 : 0;
      trading_->ApplyFont();
      break;
    case kCmdStatusBar: statusBar_->setVisible(statusBar_->isHidden()); break;
    case kCmdExit: close(); break;
    case kCmdPatternMenu:
    case kCmdSpeedMenu: ShowToolPopup(id); break;
    default:
      // Colour dialogs are matched by section before the online and engine checks are made.
      if (ColourSectionOfCommand(id) != nullptr) {
        OnColourDialog(id);
        break;
      }
      // The replay's rules also cover the data-loading commands, which the
      // online client runs.
      if (IsOnlineCommand(id)) {
        OnOnlineCommand(id);
      } else if (engine.CommandStateOf(id, flags_.studentMode, flags_.loggedIn)) {
        if (!engine.RunCommand(id, flags_.studentMode, flags_.loggedIn)) return false;
      }
      // Anything else belongs to a pane or dialog not built yet.
      break;
  }
  AfterCommand();
  return true;
}

void CMainFrame::ShowToolPopup(int id) {
  QMenu* menu = id == kCmdPatternMenu ? actions_->PatternMenu() : actions_->SpeedMenu();
  QToolButton* button = actions_->ToolButtonOf(id);
  // Refreshing first makes the popup's items show current states. The menu opens below the button,
  // or at the window's corner when no button exists.
  RefreshCommandStates();
  const QPoint at = button != nullptr ? button->mapToGlobal(QPoint(0, button->height()))
                                      : mapToGlobal(QPoint(0, 0));
  menu->popup(at);
}

bool CMainFrame::HideDate() const {
  return ctx_->views.hideDate;
}

void CMainFrame::OnHideDate() {
  ctx_->views.hideDate = !ctx_->views.hideDate;
  // A chart showing the day K-line redraws its date labels.
  if (ctx_->views.view[0].mode == 7) RunCommand(kCmdChart1DayK);
  if (ctx_->views.view[1].mode == 7) RunCommand(kCmdChart2DayK);
}

void CMainFrame::SetAccountState(bool loggedIn, const std::string& rights) {
  flags_.loggedIn = loggedIn;
  flags_.rights = rights;
  RefreshCommandStates();
}

void CMainFrame::SetStudentMode(bool on) {
  flags_.studentMode = on;
  RefreshCommandStates();
}

// ---- the replay ---------------------------------------------------------------

void CMainFrame::StartHeartbeatTimer() {
  tickView_->StartHeartbeat();
}

void CMainFrame::StopHeartbeatTimer() {
  tickView_->StopHeartbeat();
}

// Returns whether the timer was running before it was stopped.
bool CMainFrame::SuspendHeartbeat() {
  const bool active = tickView_->HeartbeatActive();
  tickView_->StopHeartbeat();
  return active;
}

void CMainFrame::ResumeHeartbeatIfWanted() {
  const ReplayClock& clock = ctx_->clock;
  // Restarts only in a running, unpaused session without a fast playback, whatever the timer's
  // state was before the pause.
  if (clock.sessionRunning && !clock.sessionPaused && !clock.fastPlaybackRunning)
    tickView_->StartHeartbeat();
}

void CMainFrame::OnHeartbeat() {
  ctx_->engine.Heartbeat();
  // The heartbeat pauses by itself at the end of the data or for a note.
  const ReplayClock& clock = ctx_->clock;
  if (clock.sessionRunning != lastRunning_ || clock.sessionPaused != lastPaused_) AfterCommand();
}

void CMainFrame::ScrollTickList(int row) {
  tickView_->ScrollToRow(row);
}

void CMainFrame::ClearOrderReport() {
  orderModel_->Clear();
}

void CMainFrame::RedrawStockList() {
  stockView_->viewport()->update();
}

void CMainFrame::ShowStockInChart2(int row) {
  // The list may still show the rows of a day with more stocks.
  const int32_t stocks = std::clamp(ctx_->day->stockCount, 0, TradingDay::kStockCapacity);
  if (row < 0 || row >= stocks) return;
  ctx_->views.view[1].selectedStock = row;
  chart2_->SetMode(kModeStock);
}

void CMainFrame::AddReportLine(const ReportLine& line) {
  orderModel_->Append(line);
  orderView_->ShowNewLine();
}

void CMainFrame::ShowTrainingNote(const std::string& note, const std::string& nextText) {
  // The session is paused already; the timer is stopped again all the same,
  // since the dialog's own loop would deliver it.
  tickView_->StopHeartbeat();
  CDlgTrainNote dialog(ctx_->notes, QString::fromStdString(note), QString::fromStdString(nextText),
                       this);
  dialog.exec();
}

void CMainFrame::RedrawCharts() {
  // The plan is made once for both charts: chart 2 is drawn before chart 1, and the same plan then
  // goes to FinishChartRedraws. The analysis pane takes one step after both.
  const std::array<RedrawForm, 2> plan = PlanChartRedraws(ctx_->views, *ctx_->day);
  chart2_->Redraw(plan[1]);
  chart1_->Redraw(plan[0]);
  FinishChartRedraws(ctx_->views, *ctx_->day, plan);
  analysis_->RedrawStep();
}

void CMainFrame::RedrawMarketSummary() {
  summary_->RedrawFull();
}

void CMainFrame::RedrawBestFive() {
  bestFive_->RedrawFull();
}

void CMainFrame::ColoursChanged() {
  tickView_->ApplyColours();
  orderView_->ApplyColours();
  stockView_->ApplyColours();
  summary_->RedrawFull();
  bestFive_->RedrawFull();
  RedrawChartsFully();
}

void CMainFrame::OnColourDialog(int id) {
  ColourSettings& colours = ctx_->config.colours;
  AppSettings& s = ctx_->settings;
  // Holds references to locals; it is called only while the modal dialog below runs inside this
  // function.
  auto applied = [this, id, &colours, &s] {
    // The candle dialog keeps the older keys in step with the colours drawn.
    if (id == kCmdCandleColours) {
      s.KUP_COLOR = colours.KLINE_COLOR_KUP;
      s.KDOWN_COLOR = colours.KLINE_COLOR_KDOWN;
    }
    ColoursChanged();
  };
  if (id == kCmdShapeColours) {
    CDlgShapeColorSet(colours, *prompter_, applied, this).exec();
  } else {
    // The section is non-null here, since RunCommand calls this only for ids it maps to a section.
    CDlgColorSet(*ColourSectionOfCommand(id), colours, *prompter_, applied, this).exec();
  }
}

void CMainFrame::RedrawChartsFully() {
  chart2_->RedrawFull();
  chart1_->RedrawFull();
  analysis_->RedrawFull();
}

void CMainFrame::InvalidateCharts() {
  chart2_->Invalidate();
  chart1_->Invalidate();
  analysis_->Invalidate();
}

void CMainFrame::ResetChartWindows() {
  chart1_->ResetWindow();
  chart2_->ResetWindow();
}

void CMainFrame::ChartsDayLoaded() {
  chart2_->DayLoaded();
  chart1_->DayLoaded();
  analysis_->DayLoaded();
}

bool CMainFrame::ChartShowsStock(int32_t stock) const {
  // True when any chart view is in stock mode on that stock.
  for (const ChartView& view : ctx_->views.view)
    if (view.mode == kModeStock && view.selectedStock == stock) return true;
  return false;
}

void CMainFrame::ChartScrollBarChanged(int32_t view) {
  // View 0 is chart 1; any other view number means chart 2.
  ChartPane(view == 0 ? 1 : 2)->RefreshScrollBar();
}

void CMainFrame::OnEndSession() {
  SessionEndOptions options;
  options.diaryFolder = ctx_->config.folders.diary;
  // In student mode only the instructor's close reaches this command.
  options.instructorClosed = flags_.studentMode;
  ctx_->engine.EndSession(*prompter_, options);
}

void CMainFrame::OnFastPlayback() {
  // Made once, parented to the window, centred on the screen, and reused by later playbacks.
  if (progress_ == nullptr) {
    progress_ = new CDlgProgress(this);
    if (const QScreen* s = screen()) {
      const QRect area = s->geometry();
      progress_->move(area.center() - QPoint(progress_->width() / 2, progress_->height() / 2));
    }
  }
  // The callbacks capture this timer by reference, so the engine may use them only within the
  // FastPlayback call below.
  QElapsedTimer sinceEvents;
  FastPlaybackCallbacks callbacks;
  callbacks.begin = [this, &sinceEvents](const std::string& text, int32_t maximum) {
    progress_->Begin(QString::fromStdString(text), maximum);
    progress_->show();
    // The core has marked the playback running: the re-entering commands grey.
    AfterCommand();
    sinceEvents.start();
  };
  callbacks.progress = [this](int32_t position) { progress_->SetPosition(position); };
  callbacks.processEvents = [&sinceEvents] {
    // Events are pumped at most every 15 ms. While they are pumped, commands, a close or a day
    // load can arrive, which is why closeEvent refuses and LoadArchive queues while the playback
    // runs.
    if (sinceEvents.elapsed() < kPlaybackEventsEveryMs) return;
    QCoreApplication::processEvents();
    sinceEvents.restart();
  };
  callbacks.end = [this] { progress_->hide(); };
  ctx_->engine.FastPlayback(callbacks);
  AfterCommand();
  // Work queued during the playback runs only after it has ended and the bars are refreshed.
  RunDeferred();
}

void CMainFrame::OnTimeRewind() {
  const RewindDialogStart start = ctx_->engine.BeginTimeRewind();
  AfterCommand();
  CDlgTimeBack dialog(ctx_->engine, *services_.sleeper, start, this);
  // True only while the modal dialog runs; the trading panels' second hook reads it.
  rewinding_ = true;
  dialog.exec();
  rewinding_ = false;
}

void CMainFrame::RunDeferred() {
  std::vector<std::function<void()>> work;
  // Swapping first means work queued while this batch runs waits for the next call instead of
  // being run in this loop.
  work.swap(deferred_);
  for (auto& w : work) w();
}

// ---- days and hand-offs -------------------------------------------------------

Prompter& CMainFrame::FramePrompter() {
  return *prompter_;
}

bool CMainFrame::LoadArchive(const std::filesystem::path& path) {
  if (ctx_->clock.fastPlaybackRunning) {
    // Queued with a copy of the path; the queued call's result is discarded.
    deferred_.push_back([this, path] { LoadArchive(path); });
    return false;
  }
  const Folders& folders = ctx_->config.folders;
  const DayLoadContext load{folders.cache, folders.data,       ctx_->settings,
                            *prompter_,    *services_.sleeper, sinks_};
  const bool ok = LoadDayArchive(*ctx_->day, path, load);
  AfterCommand();
  return ok;
}

bool CMainFrame::HandOffLoadDay(const DownloadResult& download) {
  if (ctx_->clock.sessionRunning) return false;  // a fast playback counts as running
  const Folders& folders = ctx_->config.folders;
  const DayLoadContext load{folders.cache, folders.data,       ctx_->settings,
                            *prompter_,    *services_.sleeper, sinks_};
  const bool loaded = LoadDownloadedDay(*ctx_->day, download, load);
  AfterCommand();
  return loaded;
}

bool CMainFrame::HandOffOpenSession() {
  const ReplayClock& clock = ctx_->clock;
  if (clock.fastPlaybackRunning) return false;
  // Opens only when no session runs and a day is loaded. The result is the clock's state
  // afterwards, so it is also true when a session was already running.
  if (!clock.sessionRunning && ctx_->day->dayLoaded) {
    ctx_->engine.OpenSession();
    AfterCommand();
  }
  return clock.sessionRunning;
}

bool CMainFrame::HandOffEndSession() {
  const ReplayClock& clock = ctx_->clock;
  if (clock.fastPlaybackRunning) return false;
  if (clock.sessionRunning) {
    OnEndSession();
    AfterCommand();
  }
  // True when no session runs afterwards, including when none ran before.
  return !clock.sessionRunning;
}

// ---- close --------------------------------------------------------------------

WriteBackInputs CMainFrame::CloseInputs() {
  // Copies the splitter sizes first so the heights the user dragged are the ones saved.
  SyncFromSplitters();
  WriteBackInputs inputs;
  inputs.isLarge = ctx_->account.isLarge;
  FillAccountInputs(inputs);
  inputs.stockListHeight = layout_->left()[PaneLayout::kStockList].current;
  inputs.draw1Height = layout_->left()[PaneLayout::kChart1].current;
  inputs.biasHeight = layout_->left()[PaneLayout::kAnalysis].current;
  inputs.orderHeight = layout_->right()[PaneLayout::kOrderReport].current;
  return inputs;
}

std::string CMainFrame::WriteSettings() {
  return SaveSettingsFile(ctx_->config.folders.SetupIni(), ctx_->settings, CloseInputs(),
                          ctx_->config.colours);
}

void CMainFrame::closeEvent(QCloseEvent* event) {
  // The playback's loop is still on the stack: closing now would pull the
  // window from under it.
  if (ctx_->clock.fastPlaybackRunning) {
    event->ignore();
    return;
  }
  // Settings are written before the logout question, so they are saved even when the close is then
  // cancelled. A write error is shown but does not stop the close.
  const std::string error = WriteSettings();
  if (!error.empty()) prompter_->Message(error, kCaptionWarning);
  if (!ConfirmLogoutOnClose()) {
    event->ignore();
    return;
  }
  // The heartbeat stops only once the close is accepted; a cancelled close leaves it running.
  tickView_->StopHeartbeat();
  event->accept();
}

}  // namespace kestrel
