#pragma once

#include <QDialog>
#include <QTimer>

#include <functional>

#include "app/ServiceEndpoints.h"
#include "online/ChosenDay.h"
#include "online/TrainingDownload.h"

class QPushButton;
class QTableView;

namespace kestrel {

class Fetcher;
class Prompter;
class TrainingListModel;

// 訓練盤型: the training days the service offers. The list is requested 200 ms
// after the dialog opens (its caption tells when that failed or found none);
// "下載訓練盤" hands the selected row's day to the download and closes the
// dialog.
class CDlgTrain : public QDialog {
  Q_OBJECT

 public:
  // The download of a picked row, run while this dialog is still open (it is
  // the owner passed).
  using Download =
      std::function<void(QWidget* owner, const ChosenDay& day, const TrainingRow& row)>;

  CDlgTrain(Fetcher& fetcher, const ServiceBases& bases, Prompter& prompter,
            std::function<bool()> sessionRunning, Download download, QWidget* parent = nullptr);
  ~CDlgTrain() override;

  // The timer's work: the list request, unless the list has rows already.
  void LoadList();
  // "下載訓練盤".
  void PressDownload();

  QTableView* List() const { return list_; }
  const TrainingListModel& Model() const { return *model_; }

  static constexpr int kLoadDelayMs = 200;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  Fetcher& fetcher_;
  ServiceBases bases_;
  Prompter& prompter_;
  std::function<bool()> sessionRunning_;
  Download download_;
  TrainingListModel* model_ = nullptr;
  QTableView* list_ = nullptr;
  QPushButton* downloadButton_ = nullptr;
  QTimer loadTimer_;
  bool loadStarted_ = false;
};

}  // namespace kestrel
