#pragma once

#include <vector>

#include "app/CommandOwner.h"
#include "charts/KLineWindow.h"
#include "charts/KeptChartView.h"

namespace kestrel {

class CChartView;
class TrainerContext;

// The analysis pane, left row 3 below chart II: the spread histogram, KD or
// MACD by the setting TECH_VIEWMODE (1 shows nothing). KD and MACD follow
// chart II: the K-line period it last showed, over the window it remembers.
// Owns the commands of the "分析視窗" menu that pick the chart. UI thread only.
class CLeftBias final : public CKeptChartView, public CommandOwner {
  Q_OBJECT

 public:
  CLeftBias(TrainerContext& context, CChartView& chart2, QWidget* parent = nullptr);

  int32_t Mode() const;
  // Shows analysis mode `mode` (0..3), remembered in the settings. KD and MACD
  // first give chart II 1-minute bars when it has shown no K-lines yet.
  void SetMode(int32_t mode);

  // After a replay step, as the step's flags ask.
  void RedrawStep();
  // A new day is in place.
  void DayLoaded();

  // CommandOwner
  std::vector<int32_t> OwnedCommands() const override;
  FrameCommandState CommandState(int32_t id) const override;
  void RunOwnedCommand(int32_t id) override;

 signals:
  // A command changed what the menus show.
  void commandStateChanged();

 protected:
  void DrawPicture(QtChartCanvas& canvas, QSize size, bool full) override;

 private:
  // What KD and MACD follow of chart II: its period and window.
  struct Followed {
    int32_t mode = 0;
    KLineWindow window;

    bool operator==(const Followed&) const = default;
  };
  Followed FollowedNow() const;
  bool FollowsChart2() const;

  TrainerContext& ctx_;
  CChartView& chart2_;
  Followed drawnFollowed_;
  int32_t drawnEntry_ = -1;  // the histogram's newest bar
};

}  // namespace kestrel
