/*
 * Builds the date-range dialog from what OpenDateRangeDialog derives from the settings, and on
 * "確定" hands the check box and both dates to ConfirmDateRange with the settings and the setup file
 * path. A returned message is shown through the prompter and keeps the dialog open; no message
 * accepts it. Cancelling puts SETRANGE back to the value captured when the dialog was built.
 */
#include "online/CDlgRandomDate.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/AppSettings.h"
#include "common/Prompter.h"
#include "online/PatternDownload.h"

namespace kestrel {

CDlgRandomDate::CDlgRandomDate(AppSettings& settings, std::filesystem::path setupIni,
                               Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      settings_(settings),
      setupIni_(std::move(setupIni)),
      prompter_(prompter),
      openedWithRange_(settings.SETRANGE) {
  setWindowTitle("日期區間設定");
  // The form's first values come from the settings through OpenDateRangeDialog, not from the
  // widgets' defaults.
  const DateRangeForm form = OpenDateRangeDialog(settings);

  apply_ = new QCheckBox("指定區間", this);
  apply_->setObjectName("apply");
  apply_->setChecked(form.apply);
  start_ = new QLineEdit(QString::fromStdString(form.start), this);
  start_->setObjectName("start");
  end_ = new QLineEdit(QString::fromStdString(form.end), this);
  end_->setObjectName("end");
  auto* explanation =
      new QLabel("說明：若將指定區間打勾，隨機盤型下載只會選擇該區間日期內的資料。", this);
  explanation->setObjectName("explanation");
  explanation->setWordWrap(true);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* ok = buttons->addButton("確定", QDialogButtonBox::AcceptRole);
  ok->setObjectName("ok");
  ok->setDefault(true);
  QPushButton* cancel = buttons->addButton("取消", QDialogButtonBox::RejectRole);
  cancel->setObjectName("cancel");
  connect(ok, &QPushButton::clicked, this, &CDlgRandomDate::PressOk);
  connect(cancel, &QPushButton::clicked, this, &CDlgRandomDate::reject);

  auto* dates = new QFormLayout;
  dates->addRow("開始日期", start_);
  dates->addRow("結束日期", end_);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(apply_);
  layout->addLayout(dates);
  layout->addWidget(explanation);
  layout->addStretch();
  layout->addWidget(buttons);
  setFixedSize(300, 190);
}

void CDlgRandomDate::PressOk() {
  const DateRangeForm form{apply_->isChecked(), start_->text().toStdString(),
                           end_->text().toStdString()};
  // A present message means the form was refused; nothing is accepted and the user can correct the
  // dates and press again.
  if (const auto message = ConfirmDateRange(form, settings_, setupIni_)) {
    prompter_.Message(message->text, message->caption);
    return;
  }
  accept();
}

void CDlgRandomDate::reject() {
  // Undoes anything a refused "確定" wrote to the range switch.
  settings_.SETRANGE = openedWithRange_;
  QDialog::reject();
}

}  // namespace kestrel
