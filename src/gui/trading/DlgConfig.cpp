/*
 * Builds the trading settings dialog from LoadTradingSettingsForm: two product radio buttons, two
 * fee boxes, and a margin check box with its box. Save gathers the boxes' raw texts back into a
 * form and passes it to SaveTradingSettings along with the setup file path, account and settings.
 * The dialog closes with accept only when that result reports saved. A refusal is shown through
 * the prompter and the dialog stays open. Enter closes the dialog without saving unless the save
 * button has focus.
 */
#include "trading/DlgConfig.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include "common/Prompter.h"
#include "trading/PanelWindow.h"
#include "trading/ShadedButton.h"
#include "trading/TradingSettings.h"

namespace kestrel {

namespace {

constexpr QRgb kSaveTint = qRgb(55, 255, 55);

// A right-aligned box of fixed width: the advance of eight zeros plus 14 pixels.
QLineEdit* NumberBox(const std::string& text, const char* name, QWidget* parent) {
  auto* box = new QLineEdit(QString::fromStdString(text), parent);
  box->setObjectName(name);
  box->setAlignment(Qt::AlignRight);
  // Room for a seven-digit balance; the texts are saved as typed, so no validator.
  box->setFixedWidth(box->fontMetrics().horizontalAdvance("00000000") + 14);
  return box;
}

QLabel* Label(const char* text, const char* name, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  return label;
}

}  // namespace

CDlgConfig::CDlgConfig(const std::filesystem::path& setupIni, AccountFigures& account,
                       AppSettings& settings, Prompter& prompter, QWidget* parent)
    : QDialog(parent),
      setupIni_(setupIni),
      account_(account),
      settings_(settings),
      prompter_(prompter) {
  setObjectName("tradingSettings");
  setWindowTitle("啟使資料設定");

  const TradingSettingsForm form = LoadTradingSettingsForm(setupIni_, account_);
  large_ = new QRadioButton("大台指", this);
  large_->setObjectName("large");
  small_ = new QRadioButton("小台指", this);
  small_->setObjectName("small");
  (form.large ? large_ : small_)->setChecked(true);
  bigFee_ = NumberBox(form.bigFeeText, "bigFee", this);
  smallFee_ = NumberBox(form.smallFeeText, "smallFee", this);
  setMargin_ = new QCheckBox("保證金設定", this);
  setMargin_->setObjectName("setMargin");
  setMargin_->setChecked(form.setMargin);
  margin_ = NumberBox(form.marginText, "margin", this);
  save_ = new ShadedButton("儲存", QColor(kSaveTint), this);
  save_->setObjectName("save");
  // Enter is the dialog's own key (close without saving), not the button's.
  save_->setAutoDefault(false);
  save_->setMinimumSize(80, 28);

  // Row 0 holds the product, row 1 the fees, and row 2 the margin; the margin box sits in column
  // 2, under the big fee box.
  auto* grid = new QGridLayout;
  grid->setHorizontalSpacing(8);
  grid->setVerticalSpacing(10);
  grid->addWidget(Label("交易商品", "productLabel", this), 0, 0);
  grid->addWidget(large_, 0, 1, 1, 2);
  grid->addWidget(small_, 0, 3, 1, 2);
  grid->addWidget(Label("手續費設定", "feeLabel", this), 1, 0);
  grid->addWidget(Label("大台", "bigFeeLabel", this), 1, 1);
  grid->addWidget(bigFee_, 1, 2);
  grid->addWidget(Label("小台", "smallFeeLabel", this), 1, 3);
  grid->addWidget(smallFee_, 1, 4);
  grid->addWidget(setMargin_, 2, 0);
  grid->addWidget(margin_, 2, 2);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save_);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addSpacing(4);
  layout->addLayout(buttons);
  // The dialog is fixed at its hint size, so it cannot be resized.
  setFixedSize(sizeHint());

  connect(save_, &QPushButton::clicked, this, &CDlgConfig::Save);
}

void CDlgConfig::Save() {
  TradingSettingsForm form;
  form.bigFeeText = bigFee_->text().toStdString();
  form.smallFeeText = smallFee_->text().toStdString();
  form.large = large_->isChecked();
  form.setMargin = setMargin_->isChecked();
  form.marginText = margin_->text().toStdString();
  // The form carries the texts exactly as typed; any checking is left to SaveTradingSettings.
  const TradingSettingsSave result = SaveTradingSettings(setupIni_, form, account_, settings_);
  if (!result.saved) {
    // A refusal is optional: a failed save without one shows nothing and leaves the dialog open.
    if (result.refusal) prompter_.Message(result.refusal->text, result.refusal->caption);
    return;
  }
  // The product name from the save result is kept for the caller once the dialog is accepted.
  productName_ = QString::fromStdString(result.productName);
  accept();
}

void CDlgConfig::keyPressEvent(QKeyEvent* event) {
  // Enter on the focused save button runs Save through its clicked signal; Enter anywhere else
  // rejects the dialog, so nothing is saved.
  if (IsEnterKey(*event)) {
    // A focused button takes Enter as a press, as in any dialog.
    if (focusWidget() == save_)
      save_->click();
    else
      reject();
    return;
  }
  // Every other key gets QDialog's own handling, such as Escape rejecting the dialog.
  QDialog::keyPressEvent(event);
}

}  // namespace kestrel
