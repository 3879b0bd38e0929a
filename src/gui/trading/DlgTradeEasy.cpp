/*
 * Builds two large market buttons whose clicks connect straight to the simple panel's MarketBuy
 * and MarketSell slots, so this dialog keeps no order state of its own.
 */
#include "trading/DlgTradeEasy.h"

#include <QHBoxLayout>
#include <QKeyEvent>

#include "trading/DlgTradeSimple.h"
#include "trading/PanelWindow.h"
#include "trading/ShadedButton.h"

namespace kestrel {

CDlgTradeEasy::CDlgTradeEasy(CDlgTradeSimple& simple, QWidget* parent) : QDialog(parent, Qt::Tool) {
  setObjectName("tradeEasy");
  setWindowTitle("簡易下單");
  setFont(PanelFont());

  marketBuy_ = new ShadedButton("市價買", QColor(kMarketBuyTint), this);
  marketBuy_->setObjectName("marketBuy");
  marketSell_ = new ShadedButton("市價賣", QColor(kMarketSellTint), this);
  marketSell_->setObjectName("marketSell");
  auto* row = new QHBoxLayout(this);
  row->setSpacing(8);
  for (ShadedButton* b : {marketBuy_, marketSell_}) {
    // A focused button would otherwise take Enter as a press.
    b->setAutoDefault(false);
    // Big targets: this panel is for pressing quickly.
    b->setMinimumSize(96, 44);
    row->addWidget(b);
  }

  connect(marketBuy_, &QPushButton::clicked, &simple, &CDlgTradeSimple::MarketBuy);
  connect(marketSell_, &QPushButton::clicked, &simple, &CDlgTradeSimple::MarketSell);

  // The size is fixed to the layout's hint, so the window cannot be resized.
  setFixedSize(sizeHint());
  CentreOnScreen(*this);
}

void CDlgTradeEasy::keyPressEvent(QKeyEvent* event) {
  // Enter returns before the base handler, so it neither presses a button nor closes the dialog.
  // Other keys, Escape among them, go to QDialog.
  if (IsEnterKey(*event)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace kestrel
