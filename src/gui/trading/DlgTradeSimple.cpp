/*
 * Builds the simple order panel as a fixed-size tool window. It lays out a grid of captioned
 * product, side, price and lots boxes above a send button and two tinted market buttons. Each
 * button reads the boxes and hands their texts to the TradeDesk, then applies only the result's
 * lots-box reset. The side box repaints the window background, and every non-spontaneous show sets
 * the lots box back to "1".
 */
#include "trading/DlgTradeSimple.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "trading/PanelWindow.h"
#include "trading/ShadedButton.h"
#include "trading/TradeDesk.h"

namespace kestrel {

namespace {

// Side codes in the form the desk takes them; Side() maps the side box's index onto these two
// values.
constexpr int32_t kBuy = 1;
constexpr int32_t kSell = 2;

// The panel's background follows the side about to be sent.
constexpr QRgb kBuyBackground = qRgb(255, 212, 212);
constexpr QRgb kSellBackground = qRgb(212, 255, 212);

}  // namespace

CDlgTradeSimple::CDlgTradeSimple(TradeDesk& desk, const QString& productName, QWidget* parent)
    : QDialog(parent, Qt::Tool), desk_(desk) {
  setObjectName("tradeSimple");
  setWindowTitle("一般下單");
  setFont(PanelFont());

  product_ = new QComboBox(this);
  product_->setObjectName("product");
  side_ = new QComboBox(this);
  side_->setObjectName("side");
  side_->addItems({"買進", "賣出"});
  price_ = new QLineEdit(this);
  price_->setObjectName("price");
  lots_ = new QLineEdit("1", this);
  lots_->setObjectName("lots");
  // Room for a five-digit price; an edit's own wish of some twenty letters would
  // make the panel needlessly wide.
  const int digits = price_->fontMetrics().horizontalAdvance("000000") + 14;
  // The Ignored horizontal policy lets the grid size these two columns from the minimum width
  // alone, and the Fixed vertical policy keeps them one line high.
  for (QLineEdit* e : {price_, lots_}) {
    e->setMinimumWidth(digits);
    e->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
  }

  send_ = new QPushButton("送單", this);
  send_->setObjectName("send");
  marketBuy_ = new ShadedButton("市價買", QColor(kMarketBuyTint), this);
  marketBuy_->setObjectName("marketBuy");
  marketSell_ = new ShadedButton("市價賣", QColor(kMarketSellTint), this);
  marketSell_->setObjectName("marketSell");
  // A focused button would otherwise take Enter as a press.
  for (QPushButton* b : QList<QPushButton*>{send_, marketBuy_, marketSell_}) {
    b->setAutoDefault(false);
    b->setMinimumHeight(28);
  }

  auto* grid = new QGridLayout(this);
  grid->setHorizontalSpacing(6);
  grid->setVerticalSpacing(4);
  // Row 0 holds the captions and row 1 the boxes, column for column. Row 2 spreads send across the
  // first two columns and puts one market button under each of the last two.
  const char* captions[] = {"商品", "買賣", "價格", "口數"};
  QWidget* boxes[] = {product_, side_, price_, lots_};
  for (int column = 0; column < 4; ++column) {
    grid->addWidget(new QLabel(captions[column], this), 0, column);
    grid->addWidget(boxes[column], 1, column);
  }
  grid->addWidget(send_, 2, 0, 1, 2);
  grid->addWidget(marketBuy_, 2, 2);
  grid->addWidget(marketSell_, 2, 3);

  connect(side_, &QComboBox::currentIndexChanged, this, &CDlgTradeSimple::ColourBySide);
  connect(send_, &QPushButton::clicked, this, &CDlgTradeSimple::SendLimit);
  connect(marketBuy_, &QPushButton::clicked, this, &CDlgTradeSimple::MarketBuy);
  connect(marketSell_, &QPushButton::clicked, this, &CDlgTradeSimple::MarketSell);

  // The boxes are filled and coloured before the size is fixed, so sizeHint already counts the
  // product text. ColourBySide runs once here because the signal fires only on a change, and the
  // start index 0 (buy) would otherwise never be coloured.
  RefillProduct(productName);
  ColourBySide();
  // The size is fixed to the laid-out hint, so the user cannot resize the panel.
  setFixedSize(sizeHint());
  CentreOnScreen(*this);
}

void CDlgTradeSimple::RefillProduct(const QString& productName) {
  product_->clear();
  product_->addItem(productName);
  product_->setCurrentIndex(0);
}

QString CDlgTradeSimple::LotsText() const {
  return lots_->text();
}

QString CDlgTradeSimple::ProductText() const {
  return product_->currentText();
}

int32_t CDlgTradeSimple::Side() const {
  // Index 1 is "賣出"; any other index, including -1 for an empty box, counts as buy.
  return side_->currentIndex() == 1 ? kSell : kBuy;
}

void CDlgTradeSimple::SendLimit() {
  // The price text goes to the desk unparsed; checking it and any refusal message happen there.
  Apply(desk_.SimpleLimit(Side(), price_->text().toStdString(), LotsText().toStdString(),
                          ProductText().toStdString()));
}

void CDlgTradeSimple::MarketBuy() {
  Apply(desk_.SimpleMarket(kBuy, LotsText().toStdString(), ProductText().toStdString()));
}

void CDlgTradeSimple::MarketSell() {
  Apply(desk_.SimpleMarket(kSell, LotsText().toStdString(), ProductText().toStdString()));
}

void CDlgTradeSimple::Apply(const EntryResult& result) {
  // Lots are reset to "1" only when the result asks for it; otherwise the user's lots stay for the
  // next order.
  if (result.resetLotsBox) lots_->setText("1");
}

void CDlgTradeSimple::ColourBySide() {
  // Only the window role: the labels show it through, the boxes keep their own.
  QPalette colours = palette();
  colours.setColor(QPalette::Window, QColor(Side() == kSell ? kSellBackground : kBuyBackground));
  setPalette(colours);
}

void CDlgTradeSimple::showEvent(QShowEvent* event) {
  // A window-system show (a restore) is not the user opening the panel.
  if (!event->spontaneous()) lots_->setText("1");
  QDialog::showEvent(event);
}

void CDlgTradeSimple::keyPressEvent(QKeyEvent* event) {
  // Return and keypad Enter are dropped before QDialog sees them, so no default button fires;
  // Escape and every other key still reach QDialog.
  if (IsEnterKey(*event)) return;
  QDialog::keyPressEvent(event);
}

}  // namespace kestrel
