/*
 * Shows and saves one day's diary. The constructor reads the text through LoadDiary before the
 * dialog is shown. Save passes the edit's current text to SaveDiary and shows the notice it
 * returns on each save.
 */
#include "trading/DlgTradeDiary.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "trading/ShadedButton.h"
#include "trading/TradeDiary.h"

namespace kestrel {

namespace {

constexpr QRgb kSaveTint = qRgb(105, 255, 105);

}  // namespace

CDlgTradeDiary::CDlgTradeDiary(const std::filesystem::path& diaryFolder,
                               const std::string& dateText, Prompter& prompter, QWidget* parent)
    : QDialog(parent), diaryFolder_(diaryFolder), dateText_(dateText), prompter_(prompter) {
  setObjectName("tradeDiary");
  setWindowTitle("交易日誌");

  date_ = new QLabel(QString::fromStdString(dateText_), this);
  date_->setObjectName("diaryDate");
  edit_ = new QPlainTextEdit(this);
  edit_->setObjectName("diaryText");
  // Tab moves focus instead of typing a tab, so the keyboard can reach the save button.
  edit_->setTabChangesFocus(true);
  save_ = new ShadedButton("儲存日誌", QColor(kSaveTint), this);
  save_->setObjectName("saveDiary");
  // Not auto-default, so the button does not become the dialog's default when it has focus.
  save_->setAutoDefault(false);
  save_->setMinimumSize(90, 28);

  auto* bottom = new QHBoxLayout;
  bottom->addWidget(date_);
  bottom->addStretch();
  bottom->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addLayout(bottom);
  resize(480, 360);

  connect(save_, &QPushButton::clicked, this, &CDlgTradeDiary::Save);

  // The edit keeps LF breaks; a CR before one comes from a file saved with
  // CR LF breaks in its text and is not shown.
  QString text = QString::fromStdString(LoadDiary(diaryFolder_, dateText_));
  text.replace("\r\n", "\n");
  edit_->setPlainText(text);
  edit_->setFocus();
}

void CDlgTradeDiary::Save() {
  // The text is saved as the edit holds it, with LF breaks.
  const UserMessage notice = SaveDiary(diaryFolder_, dateText_, edit_->toPlainText().toStdString());
  prompter_.Message(notice.text, notice.caption);
}

}  // namespace kestrel
