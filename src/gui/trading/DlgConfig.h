#pragma once

#include <QDialog>

#include <filesystem>

class QCheckBox;
class QKeyEvent;
class QLineEdit;
class QRadioButton;

namespace kestrel {

class Prompter;
class ShadedButton;
struct AccountFigures;
struct AppSettings;

// 啟使資料設定: the traded contract, the fee per lot of each contract and,
// when "保證金設定" is ticked, the balance. "儲存" writes them to setup.ini and
// the figures; a refusal is shown through the prompter and the dialog stays
// open, a save closes it Accepted. Enter and Escape close it Rejected without
// saving. Modal; UI thread only.
class CDlgConfig : public QDialog {
  Q_OBJECT

 public:
  CDlgConfig(const std::filesystem::path& setupIni, AccountFigures& account, AppSettings& settings,
             Prompter& prompter, QWidget* parent = nullptr);

  // After a save: the contract's product name, for the simple panel's product
  // box; empty until then.
  QString ProductName() const { return productName_; }

 public slots:
  // "儲存".
  void Save();

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  std::filesystem::path setupIni_;
  AccountFigures& account_;
  AppSettings& settings_;
  Prompter& prompter_;
  QString productName_;
  QRadioButton* large_;
  QRadioButton* small_;
  QLineEdit* bigFee_;
  QLineEdit* smallFee_;
  QCheckBox* setMargin_;
  QLineEdit* margin_;
  ShadedButton* save_;
};

}  // namespace kestrel
