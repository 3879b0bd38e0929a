#pragma once

#include <QDialog>
#include <QTimer>

#include <filesystem>
#include <functional>

#include "app/ServiceEndpoints.h"
#include "online/HistoryQuery.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTableView;

namespace kestrel {

class Fetcher;
class HistoryMonthModel;
class Prompter;
struct ChosenDay;

// What the query window works with; the catalogue outlives it (once per run).
struct HistoryQueryEnvironment {
  Fetcher& fetcher;
  const ServiceBases& bases;
  HistoryCatalogue& catalogue;
  std::filesystem::path pictureFile;  // "tmp.gif" in the cache folder
  Prompter& prompter;
  std::function<bool()> sessionRunning;
  // "載入盤勢": downloads and loads the day; `owner` is the query window.
  std::function<void(QWidget* owner, const ChosenDay& day)> loadDay;
};

// The historical pattern query ("歷史盤型查詢"): year and month, the month's
// days with their prices and patterns, a day's picture, and "載入盤勢", which
// loads the selected day and closes the window. 200 ms after it opens it fills
// the catalogue when the run has none yet; network trouble and empty months
// show in the caption only.
class CDlgQueryHis : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgQueryHis(HistoryQueryEnvironment env, QWidget* parent = nullptr);

  // The timer's work: the catalogue, then the range label and the years.
  void FillCatalogue();
  // "查詢", "查圖" and "載入盤勢".
  void PressQuery();
  void PressPicture();
  void PressLoad();

  QComboBox* YearCombo() const { return year_; }
  QComboBox* MonthCombo() const { return month_; }
  QTableView* List() const { return list_; }
  const HistoryMonthModel& Model() const { return *model_; }
  QString RangeText() const;

  static constexpr int kStartDelayMs = 200;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // The record of the selected row; nothing without a selection.
  const MonthRecord* SelectedRecord() const;
  void SetCaption(const std::string& caption);

  HistoryQueryEnvironment env_;
  QTimer startTimer_;
  bool started_ = false;
  QComboBox* year_ = nullptr;
  QComboBox* month_ = nullptr;
  QLabel* range_ = nullptr;
  QTableView* list_ = nullptr;
  HistoryMonthModel* model_ = nullptr;
};

}  // namespace kestrel
