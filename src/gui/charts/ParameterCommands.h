#pragma once

#include <functional>

#include "app/CommandOwner.h"

class QWidget;

namespace kestrel {

class Prompter;
class TrainerContext;

// The commands that open the chart parameter dialogs: each chart's volume
// ratios and K-line ranges, the moving averages of both, and the analysis
// pane's KD and MACD. After a save the indicators are recomputed and the
// charts that draw them repainted. UI thread only.
class CParameterCommands final : public CommandOwner {
 public:
  // `repaint(chart)` redraws chart 1 or 2 in full, 3 the analysis pane.
  CParameterCommands(TrainerContext& context, Prompter& prompter, QWidget& parent,
                     std::function<void(int)> repaint);

  std::vector<int32_t> OwnedCommands() const override;
  FrameCommandState CommandState(int32_t id) const override;
  void RunOwnedCommand(int32_t id) override;

 private:
  TrainerContext& ctx_;
  Prompter& prompter_;
  QWidget& parent_;
  std::function<void(int)> repaint_;
};

}  // namespace kestrel
