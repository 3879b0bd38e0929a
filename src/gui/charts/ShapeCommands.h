#pragma once

#include <functional>

#include "app/CommandOwner.h"

namespace kestrel {

class Prompter;
class TrainerContext;

// The "繪圖功能" menu: normal, line and rectangle drawing modes and deleting
// shapes. A drawing mode turns the price query of both charts off, keeping
// their state for when the shape is done. UI thread only.
class CShapeCommands final : public CommandOwner {
 public:
  // `repaint` redraws both charts; `hideQueries` takes their tooltips and
  // crosshairs away.
  CShapeCommands(TrainerContext& context, Prompter& prompter, std::function<void()> repaint,
                 std::function<void()> hideQueries);

  std::vector<int32_t> OwnedCommands() const override;
  FrameCommandState CommandState(int32_t id) const override;
  void RunOwnedCommand(int32_t id) override;

 private:
  void SetDrawingMode(int32_t mode);

  TrainerContext& ctx_;
  Prompter& prompter_;
  std::function<void()> repaint_;
  std::function<void()> hideQueries_;
};

}  // namespace kestrel
