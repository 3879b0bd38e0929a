#pragma once

#include "charts/KeptChartView.h"
#include "panels/BookPanel.h"

namespace kestrel {

class TrainerContext;

// The book lookup for the simulated time now (the panel and the ladder).
BookLookup CurrentBookLookup(const TrainerContext& context);

// The best-five book ("最佳五檔", right row 1, shown only for a day with a
// recorded book): the book line of the current simulated time, looked up
// afresh whenever the panel is drawn. From speed 16 on the replay leaves it
// alone, and a paint brings it up to date. UI thread only.
class CRight5BView final : public CKeptChartView {
  Q_OBJECT

 public:
  explicit CRight5BView(TrainerContext& context, QWidget* parent = nullptr);

  // The line the panel last showed.
  const BookSnapshot& Book() const { return book_; }

 protected:
  void DrawPicture(QtChartCanvas& canvas, QSize size, bool full) override;
  bool PictureOutdated() const override;

 private:
  TrainerContext& ctx_;
  BookSnapshot book_{};
  BookLookup drawnFor_{};
};

}  // namespace kestrel
