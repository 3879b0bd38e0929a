/*
 * Builds the ladder panel around a CMyFastTradeLV over the shared LadderTableModel and
 * PriceLadder. Every button, ladder click and market key goes to TradeDesk, with side 1 for buy
 * and 2 for sell. Orders read the lots box as typed. When the desk's result sets resetLotsBox,
 * Apply puts the box back to 1, and each model rebuild does the same. The count boxes follow
 * countsChanged, and the geometry is placed from the settings on the first show and handed to
 * KeepPlace on every move and resize.
 */
#include "trading/DlgTradeFast.h"

#include <QBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

#include "app/AppSettings.h"
#include "panels/PriceLadder.h"
#include "trading/FastTradeList.h"
#include "trading/LadderTableModel.h"
#include "trading/PanelWindow.h"
#include "trading/ShadedButton.h"
#include "trading/TradeDesk.h"

namespace kestrel {

namespace {

const QColor kCancelTint(218, 218, 138);
const QColor kRecentreTint(218, 200, 120);

// With no focus and no auto-default, a click leaves the focus in the lots box or the ladder, and
// Enter cannot press the button.
ShadedButton* Button(const char* text, const QColor& tint, const char* name, QWidget* parent) {
  auto* button = new ShadedButton(QString::fromUtf8(text), tint, parent);
  button->setObjectName(QString::fromLatin1(name));
  button->setAutoDefault(false);
  button->setFocusPolicy(Qt::NoFocus);
  // The rows share the panel's width whatever it is; text may run tight.
  button->setMinimumWidth(1);
  return button;
}

// Text is centred. The count boxes are read-only, so only the lots box takes typing.
QLineEdit* Box(const char* name, bool readOnly, QWidget* parent) {
  auto* box = new QLineEdit(parent);
  box->setObjectName(QString::fromLatin1(name));
  box->setReadOnly(readOnly);
  box->setAlignment(Qt::AlignCenter);
  box->setMinimumWidth(1);
  return box;
}

}  // namespace

CDlgTradeFast::CDlgTradeFast(TradeDesk& desk, PriceLadder& ladder, LadderTableModel& model,
                             AppSettings& settings, QWidget* parent)
    : QDialog(parent, Qt::Tool), desk_(desk), ladder_(ladder), settings_(settings) {
  setWindowTitle(QStringLiteral("快速下單"));
  setObjectName(QStringLiteral("fastPanel"));
  setFont(PanelFont());

  auto* marketBuy = Button("市價買進", QColor(kMarketBuyTint), "marketBuy", this);
  auto* marketSell = Button("市價賣出", QColor(kMarketSellTint), "marketSell", this);
  lots_ = Box("lots", false, this);
  lots_->setText(QStringLiteral("1"));
  list_ = new CMyFastTradeLV(model, ladder, this);
  list_->setObjectName(QStringLiteral("ladder"));
  buyCount_ = Box("buyCount", true, this);
  sellCount_ = Box("sellCount", true, this);
  auto* cancelBuys = Button("買單全刪", kCancelTint, "cancelBuys", this);
  auto* cancelSells = Button("賣單全刪", kCancelTint, "cancelSells", this);
  auto* recentre = Button("+", kRecentreTint, "recentre", this);

  // Above and below the list, in proportion to the width.
  auto* top = new QHBoxLayout;
  top->setSpacing(2);
  // Stretch 3:2:3 gives each market button three eighths of the row and the lots box a quarter.
  top->addWidget(marketBuy, 3);
  top->addWidget(lots_, 2);
  top->addWidget(marketSell, 3);
  auto* bottom = new QHBoxLayout;
  bottom->setSpacing(2);
  // Stretch 2:3:1:3:2 over 11 parts makes the + button the narrowest, at one part.
  bottom->addWidget(buyCount_, 2);
  bottom->addWidget(cancelBuys, 3);
  bottom->addWidget(recentre, 1);
  bottom->addWidget(cancelSells, 3);
  bottom->addWidget(sellCount_, 2);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(2, 2, 2, 2);
  layout->setSpacing(2);
  layout->addLayout(top);
  layout->addWidget(list_, 1);
  layout->addLayout(bottom);

  connect(marketBuy, &QPushButton::clicked, this,
          [this] { Apply(desk_.FastMarket(1, LotsText().toStdString()).resetLotsBox); });
  connect(marketSell, &QPushButton::clicked, this,
          [this] { Apply(desk_.FastMarket(2, LotsText().toStdString()).resetLotsBox); });
  connect(cancelBuys, &QPushButton::clicked, this, [this] { desk_.CancelSide(1); });
  connect(cancelSells, &QPushButton::clicked, this, [this] { desk_.CancelSide(2); });
  connect(recentre, &QPushButton::clicked, this, &CDlgTradeFast::recentreWanted);
  connect(list_, &CMyFastTradeLV::cellClicked, this, &CDlgTradeFast::OnCellClicked);
  connect(list_, &CMyFastTradeLV::marketKey, this, [this](int side) {
    Apply(desk_.FastMarket(side, LotsText().toStdString()).resetLotsBox);
  });
  connect(&model, &LadderTableModel::rebuilt, this,
          [this] { lots_->setText(QStringLiteral("1")); });
  connect(&model, &LadderTableModel::countsChanged, this, &CDlgTradeFast::ShowCounts);
  // Filled once here so the boxes show counts before the first countsChanged.
  ShowCounts();
}

QString CDlgTradeFast::LotsText() const {
  return lots_->text();
}

// Only resets the box; when the desk leaves resetLotsBox false, the typed lots stay for the next
// order.
void CDlgTradeFast::Apply(bool resetLotsBox) {
  if (resetLotsBox) lots_->setText(QStringLiteral("1"));
}

void CDlgTradeFast::ShowCounts() {
  buyCount_->setText(QString::fromStdString(ladder_.BuyCountText()));
  sellCount_->setText(QString::fromStdString(ladder_.SellCountText()));
}

void CDlgTradeFast::OnCellClicked(int row, int column, bool rightButton) {
  const LadderClick click = LadderClickOf(column, rightButton);
  // A click outside any row uses price 0. LadderClickOf picks the action and side from the column
  // and the button alone.
  const int32_t price = row < 0 ? 0 : ladder_.PriceOf(row);
  const std::string lots = LotsText().toStdString();
  switch (click.action) {
    case LadderAction::PlaceTrigger:
      Apply(desk_.LadderTrigger(click.side, price, lots).resetLotsBox);
      break;
    case LadderAction::PlaceLimit:
      Apply(desk_.LadderLimit(click.side, price, lots).resetLotsBox);
      break;
    // Cancels take no lots and leave the lots box as it is.
    case LadderAction::CancelAtPrice: desk_.CancelAtPrice(click.side, price); break;
    case LadderAction::CancelTriggers: desk_.CancelTriggersAtPrice(click.side, price); break;
    case LadderAction::Recentre: emit recentreWanted(); break;
    case LadderAction::None: break;
  }
}

KeptPlace CDlgTradeFast::Place() const {
  AppSettings& s = settings_;
  return {s.FAST_TRADE_X, s.FAST_TRADE_Y, s.FAST_TRADE_WIDTH, s.FAST_TRADE_HEIGHT, 1, 0};
}

void CDlgTradeFast::ShowPanel() {
  if (!placed_) {
    placed_ = true;
    PlaceAsKept(*this, Place());
  }
  ShowOnTop(*this);
}

void CDlgTradeFast::moveEvent(QMoveEvent* event) {
  QDialog::moveEvent(event);
  // After the base handler, each move or resize hands the geometry to KeepPlace with the settings
  // fields that Place names.
  KeepPlace(*this, Place());
}

void CDlgTradeFast::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  KeepPlace(*this, Place());
}

void CDlgTradeFast::keyPressEvent(QKeyEvent* event) {
  // Enter must not close the panel; Escape hides it as the close box does.
  if (IsEnterKey(*event)) {
    // Accepted so the key does not travel on to a parent widget.
    event->accept();
    return;
  }
  QDialog::keyPressEvent(event);
}

}  // namespace kestrel
