/*
 * Implements the core's replay, trade, day-load and K-line sinks by forwarding each call to the
 * main window, to its trading panels or to models in its trainer context. The object keeps nothing
 * but a reference to the window. The window must therefore outlive it, and each call acts on
 * whatever panes the window holds at that moment.
 */
#include "app/FrameSinks.h"

#include "app/MainFrame.h"
#include "app/TrainerContext.h"
#include "charts/LeftBias.h"
#include "replay/TrainingNotes.h"
#include "trading/TradePanels.h"

namespace kestrel {

void FrameSinks::StartHeartbeat() {
  frame_.StartHeartbeatTimer();
}

void FrameSinks::StopHeartbeat() {
  frame_.StopHeartbeatTimer();
}

// The text argument is unused: the status panes read the clock text from the context themselves.
void FrameSinks::ClockTextChanged(const std::string&) {
  frame_.UpdateStatusPanes();
}

void FrameSinks::ScrollTickList(int32_t row) {
  frame_.ScrollTickList(row);
}

void FrameSinks::EmptyOrderReport() {
  frame_.ClearOrderReport();
}

void FrameSinks::RedrawStockList() {
  frame_.RedrawStockList();
}

void FrameSinks::ShowTrainingNote(const std::string& note, const std::string& nextText) {
  frame_.ShowTrainingNote(note, nextText);
}

void FrameSinks::ResetChartRedrawCounters() {
  // Zeroes the draw counter of every chart view in the context, not only those on screen.
  for (ChartView& view : frame_.Context().views.view) view.drawCount = 0;
}

void FrameSinks::ResetPriceLadder() {
  frame_.Trading().ResetLadder();
}

void FrameSinks::RefreshLadderFromBook() {
  frame_.Trading().RefreshFromBook();
}

void FrameSinks::RefreshLadderFromQuote() {
  frame_.Trading().RefreshFromQuote();
}

void FrameSinks::AddLadderPending(int32_t side, int32_t price, int32_t lots) {
  // The ladder calls go straight to the context's ladder model rather than through the trading
  // panels.
  frame_.Context().ladder.AddPending(side, price, lots);
}

void FrameSinks::AddLadderTrigger(int32_t side, int32_t price, int32_t lots) {
  frame_.Context().ladder.AddTrigger(side, price, lots);
}

void FrameSinks::ClearLadderPendingCell(int32_t side, int32_t price) {
  frame_.Context().ladder.ClearPendingCell(side, price);
}

void FrameSinks::ClearLadderTriggerCell(int32_t side, int32_t price) {
  frame_.Context().ladder.ClearTriggerCell(side, price);
}

void FrameSinks::ClearLadderPendingColumn(int32_t side) {
  frame_.Context().ladder.ClearPendingColumn(side);
}

void FrameSinks::ClearLadderTriggerColumn(int32_t side) {
  frame_.Context().ladder.ClearTriggerColumn(side);
}

void FrameSinks::ShowPendingCounts(int32_t buyQty, int32_t sellQty) {
  frame_.Context().ladder.SetPendingCounts(buyQty, sellQty);
}

void FrameSinks::AccountRowsChanged(AccountList list, RowChange change, int row) {
  frame_.Trading().AccountRowsChanged(list, change, row);
}

void FrameSinks::ShowFirstDeal() {
  frame_.Trading().ShowFirstDeal();
}

void FrameSinks::DealRecordsReplaced() {
  // The K-line charts' deal marks come from the records.
  frame_.RedrawChartsFully();
}

void FrameSinks::RedrawMarketSummary() {
  frame_.RedrawMarketSummary();
}

void FrameSinks::RedrawBestFive() {
  frame_.RedrawBestFive();
}

void FrameSinks::RedrawCharts() {
  frame_.RedrawCharts();
}

void FrameSinks::ResetChartWindows() {
  frame_.ResetChartWindows();
}

void FrameSinks::RedrawChartsFully() {
  frame_.RedrawChartsFully();
}

void FrameSinks::InvalidateCharts() {
  frame_.InvalidateCharts();
}

bool FrameSinks::ShowsStock(int32_t stockIndex) const {
  return frame_.ChartShowsStock(stockIndex);
}

void FrameSinks::ScrollBarChanged(int32_t view) {
  frame_.ChartScrollBarChanged(view);
}

void FrameSinks::RedrawChartsAfterLoad() {
  frame_.ChartsDayLoaded();
}

void FrameSinks::AddReportLine(const ReportLine& line) {
  frame_.AddReportLine(line);
}

void FrameSinks::SetTradeStatus(const std::string& text) {
  frame_.SetTradeStatus(text);
}

void FrameSinks::SetDealReport(const std::string& text, int32_t dealKind) {
  frame_.SetDealReport(text, dealKind);
}

void FrameSinks::RepaintStatusBar() {
  frame_.UpdateStatusPanes();
}

// Refills the context's stock list model from the loaded day; the list view itself is redrawn
// through RedrawStockList.
void FrameSinks::RefillStockList(const TradingDay& day) {
  frame_.Context().stockList.Refill(day);
}

int FrameSinks::AnalysisDisplayMode() const {
  // Reads the analysis mode from the settings rather than asking the analysis pane.
  return frame_.Context().settings.TECH_VIEWMODE;
}

void FrameSinks::IssueAnalysisDisplay(int mode) {
  frame_.AnalysisPane()->SetMode(mode);
}

void FrameSinks::ClearTrainingNotes() {
  // Qualified with the namespace so the free function is called. Unqualified, the name would
  // resolve to this member and recurse.
  kestrel::ClearTrainingNotes(frame_.Context().notes);
}

void FrameSinks::ShowBestFivePane(int rowHeight) {
  // Only the sign of the row height is used: any positive height shows the pane, and zero or less
  // hides it.
  frame_.ShowBestFive(rowHeight > 0);
}

void FrameSinks::LayoutMainWindow() {
  frame_.LayOutPanes();
}

}  // namespace kestrel
