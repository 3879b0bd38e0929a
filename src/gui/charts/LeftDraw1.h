#pragma once

#include "charts/ChartView.h"

namespace kestrel {

// Chart I, left row 1.
class CLeftDraw1 final : public CChartView {
  Q_OBJECT

 public:
  explicit CLeftDraw1(TrainerContext& context, QWidget* parent = nullptr)
      : CChartView(0, context, parent) {}
};

}  // namespace kestrel
