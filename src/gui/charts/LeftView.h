#pragma once

#include "charts/ChartView.h"

namespace kestrel {

// Chart II, left row 2; the keyboard focus starts here.
class CLeftView final : public CChartView {
  Q_OBJECT

 public:
  explicit CLeftView(TrainerContext& context, QWidget* parent = nullptr)
      : CChartView(1, context, parent) {}
};

}  // namespace kestrel
