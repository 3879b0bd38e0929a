#pragma once

#include <array>
#include <cstdint>

#include "common/Rand15.h"
#include "replay/ReplaySink.h"

namespace kestrel {
class TrainerContext;
}

namespace kestrel::fuzz {

// The trainer's panes without their pixels: every redraw the replay asks for
// is done as the main window does it (the book looked up for the best-five
// panel and the ladder, the charts and the analysis pane planned and drawn
// in full or as overlays, the market summary), onto a canvas that keeps
// nothing. A full redraw draws every display mode. Bind before the replay.
class HeadlessPanes final : public ReplaySink {
 public:
  void Bind(TrainerContext& context) { ctx_ = &context; }

  void ResetPriceLadder() override;
  void RedrawMarketSummary() override;
  void RedrawCharts() override;
  void RefreshLadderFromBook() override;
  void RedrawBestFive() override;
  void RefreshLadderFromQuote() override;
  void RedrawChartsFully() override;
  bool ShowsStock(int32_t stockIndex) const override;

 private:
  void DrawChart(int32_t chart, bool full);
  void DrawAnalysis(int32_t mode, bool full);

  TrainerContext* ctx_ = nullptr;
  Rand15 random_;
  std::array<int32_t, 4> spreadEntry_{-1, -1, -1, -1};
};

}  // namespace kestrel::fuzz
