#pragma once

#include "charts/KeptChartView.h"

namespace kestrel {

class TrainerContext;

// The market summary ("綜合資訊", right row 0): the futures and cash-index
// figures of the replay so far, drawn whole after each step that advanced
// them, at the session end, after a rewind and on a paint. UI thread only.
class CRightUpView final : public CKeptChartView {
  Q_OBJECT

 public:
  // `screenWidth` picks the column step (110 below 1280 pixels, else 135).
  CRightUpView(TrainerContext& context, int screenWidth, QWidget* parent = nullptr);

 protected:
  void DrawPicture(QtChartCanvas& canvas, QSize size, bool full) override;

 private:
  TrainerContext& ctx_;
  int screenWidth_;
};

}  // namespace kestrel
