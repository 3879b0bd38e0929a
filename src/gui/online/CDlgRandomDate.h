#pragma once

#include <QDialog>

#include <filesystem>
#include <string>

class QCheckBox;
class QLineEdit;

namespace kestrel {

class Prompter;
struct AppSettings;

// 日期區間設定: whether random and pattern days keep to a date range, and the
// range. "確定" checks both dates and writes the three settings; a refused
// date keeps the dialog open with its message.
class CDlgRandomDate : public QDialog {
  Q_OBJECT

 public:
  CDlgRandomDate(AppSettings& settings, std::filesystem::path setupIni, Prompter& prompter,
                 QWidget* parent = nullptr);

  // "確定".
  void PressOk();

 public slots:
  // "取消" (and the close box): the range switch stays as the dialog found it,
  // even after a refused "確定".
  void reject() override;

 private:
  AppSettings& settings_;
  std::filesystem::path setupIni_;
  Prompter& prompter_;
  std::string openedWithRange_;
  QCheckBox* apply_ = nullptr;
  QLineEdit* start_ = nullptr;
  QLineEdit* end_ = nullptr;
};

}  // namespace kestrel
