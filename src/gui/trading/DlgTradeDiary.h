#pragma once

#include <QDialog>

#include <filesystem>
#include <string>

class QLabel;
class QPlainTextEdit;

namespace kestrel {

class Prompter;
class ShadedButton;

// 交易日誌: the loaded day's diary in a multi-line edit, read from its file when
// the window opens and saved by "儲存日誌", whose notice goes through the
// prompter. Modal; UI thread only.
class CDlgTradeDiary : public QDialog {
  Q_OBJECT

 public:
  // `dateText` is the loaded day's date text, which also names the file.
  CDlgTradeDiary(const std::filesystem::path& diaryFolder, const std::string& dateText,
                 Prompter& prompter, QWidget* parent = nullptr);

  QPlainTextEdit* Edit() const { return edit_; }

 public slots:
  // "儲存日誌".
  void Save();

 private:
  std::filesystem::path diaryFolder_;
  std::string dateText_;
  Prompter& prompter_;
  QPlainTextEdit* edit_;
  QLabel* date_;
  ShadedButton* save_;
};

}  // namespace kestrel
