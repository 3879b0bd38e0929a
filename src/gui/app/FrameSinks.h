#pragma once

#include "replay/ReplaySink.h"
#include "trading/TradeSink.h"
#include "tradingday/DayArchiveLoader.h"
#include "tradingday/KLineUpkeep.h"

namespace kestrel {

class CMainFrame;

// What the core asks of the main window's panes, routed to the window: the
// heartbeat timer, the status bar, the tick list and order report, the day
// load's effects. Panes not built yet ignore their calls. UI thread only.
class FrameSinks final : public ReplaySink, public TradeSink, public DayLoadSink, public KLineSink {
 public:
  explicit FrameSinks(CMainFrame& frame) : frame_(frame) {}

  // ReplaySink
  void StartHeartbeat() override;
  void StopHeartbeat() override;
  void ClockTextChanged(const std::string& text) override;
  void ScrollTickList(int32_t row) override;
  void EmptyOrderReport() override;
  void RedrawStockList() override;
  void ShowTrainingNote(const std::string& note, const std::string& nextText) override;
  void ResetChartRedrawCounters() override;
  void RedrawMarketSummary() override;
  void RedrawBestFive() override;
  void RedrawCharts() override;
  void ResetChartWindows() override;
  void RedrawChartsFully() override;
  void InvalidateCharts() override;
  bool ShowsStock(int32_t stockIndex) const override;
  void ResetPriceLadder() override;  // also the day load's
  void RefreshLadderFromBook() override;
  void RefreshLadderFromQuote() override;

  // KLineSink
  void ScrollBarChanged(int32_t view) override;

  // TradeSink (fills reach the tick list through the core's own sink)
  void AddLadderPending(int32_t side, int32_t price, int32_t lots) override;
  void AddLadderTrigger(int32_t side, int32_t price, int32_t lots) override;
  void ClearLadderPendingCell(int32_t side, int32_t price) override;
  void ClearLadderTriggerCell(int32_t side, int32_t price) override;
  void ClearLadderPendingColumn(int32_t side) override;
  void ClearLadderTriggerColumn(int32_t side) override;
  void ShowPendingCounts(int32_t buyQty, int32_t sellQty) override;
  void AccountRowsChanged(AccountList list, RowChange change, int row) override;
  void ShowFirstDeal() override;
  void DealRecordsReplaced() override;
  void AddReportLine(const ReportLine& line) override;
  void SetTradeStatus(const std::string& text) override;
  void SetDealReport(const std::string& text, int32_t dealKind) override;

  // DayLoadSink
  void RepaintStatusBar() override;
  void RefillStockList(const TradingDay& day) override;
  void RedrawChartsAfterLoad() override;
  int AnalysisDisplayMode() const override;
  void IssueAnalysisDisplay(int mode) override;
  void ClearTrainingNotes() override;
  void ShowBestFivePane(int rowHeight) override;
  void LayoutMainWindow() override;

 private:
  CMainFrame& frame_;
};

}  // namespace kestrel
