#pragma once

#include <QDialog>

#include <filesystem>
#include <functional>

class QTableView;

namespace kestrel {

class HistoryTableModel;
class Prompter;
class ShadedButton;

// 歷史交易記錄: the trade history file as a list with a check box per row,
// read when the window opens; deletes and exports through the core functions,
// their questions and messages through the prompter. Modal; UI thread only.
class CDlgTradeHistory : public QDialog {
  Q_OBJECT

 public:
  // Asks where to export, starting from `suggested` (a full path); an empty
  // answer cancels.
  using ChooseSavePath = std::function<QString(QWidget* parent, const QString& suggested)>;

  CDlgTradeHistory(const std::filesystem::path& diaryFolder, Prompter& prompter,
                   QWidget* parent = nullptr);

  // Replaces the save dialog (tests answer without one).
  void SetChooseSavePath(ChooseSavePath choose) { chooseSavePath_ = std::move(choose); }

  HistoryTableModel& Model() const { return *model_; }
  QTableView* List() const { return list_; }

 public slots:
  // "匯出記錄", "刪除選取", "刪除全部".
  void Export();
  void DeleteSelected();
  void DeleteAll();

 private:
  // The given widths, or wider where a column's texts need it.
  void FitColumns();

  std::filesystem::path diaryFolder_;
  Prompter& prompter_;
  ChooseSavePath chooseSavePath_;
  HistoryTableModel* model_;
  QTableView* list_;
};

}  // namespace kestrel
