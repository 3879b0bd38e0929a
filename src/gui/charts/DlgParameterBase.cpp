/*
 * Frames every chart parameter dialog. The constructor makes the confirm and cancel buttons, the
 * subclass builds its digit fields with NumberField and passes its finished layout to SetBody, and
 * confirming calls the subclass's Store. The dialog closes Accepted only when Store's check
 * passes.
 */
#include "charts/DlgParameterBase.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include "common/Decimal.h"
#include "common/Prompter.h"

namespace kestrel {

namespace {

// Long enough for any setting, short enough never to saturate.
constexpr int kFieldMaxLength = 9;

}  // namespace

CDlgParameterBase::CDlgParameterBase(AppSettings& settings, Prompter& prompter, const char* caption,
                                     const char* confirmText, QWidget* parent)
    : QDialog(parent), settings_(settings), prompter_(prompter) {
  setWindowTitle(QString::fromUtf8(caption));
  confirm_ = new QPushButton(QString::fromUtf8(confirmText), this);
  confirm_->setObjectName("confirm");
  // Default button, so Enter pressed in a field confirms.
  confirm_->setDefault(true);
  cancel_ = new QPushButton("取消", this);
  cancel_->setObjectName("cancel");
  connect(confirm_, &QPushButton::clicked, this, &CDlgParameterBase::OnConfirm);
  connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
}

void CDlgParameterBase::SetBody(QLayout* body) {
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(confirm_);
  buttons->addWidget(cancel_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addSpacing(6);
  layout->addLayout(buttons);
  // Fixed to the size hint of the finished layout, so SetBody must come after every field is in
  // the body.
  setFixedSize(sizeHint());
}

QLineEdit* CDlgParameterBase::NumberField(int32_t value, int digits) {
  auto* field = new QLineEdit(QString::number(value), this);
  // Digits only, so no sign or separator reaches Value. Nine digits at most keep any entry below
  // 2^31, since 999,999,999 < 2,147,483,647.
  field->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]*"), field));
  field->setMaxLength(kFieldMaxLength);
  field->setAlignment(Qt::AlignRight);
  // One digit's room more than needed, plus the frame and text margins.
  field->setFixedWidth(field->fontMetrics().horizontalAdvance(QString(digits + 1, '0')) + 14);
  return field;
}

int32_t CDlgParameterBase::Value(const QLineEdit* field) {
  return ParseDecimal(field->text().toStdString());
}

void CDlgParameterBase::OnConfirm() {
  const ParameterCheck check = Store();
  if (!check.ok) {
    // Shows the check's own message under the warning caption; returning here skips accept(), so
    // exec() keeps running with the typed values in place.
    prompter_.Message(check.message, kCaptionWarning);
    return;
  }
  accept();
}

}  // namespace kestrel
