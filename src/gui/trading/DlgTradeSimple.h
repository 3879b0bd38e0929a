#pragma once

#include <QDialog>

#include <cstdint>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace kestrel {

class ShadedButton;
class TradeDesk;
struct EntryResult;

// 一般下單: product, side, price and lots boxes with a limit button and the two
// market buttons. A floating tool window of the main window, created hidden and
// centred on the screen; its close box and Escape hide it, Enter does nothing.
// The panel keeps no trading state: every button hands the boxes' texts to the
// desk. UI thread only.
class CDlgTradeSimple : public QDialog {
  Q_OBJECT

 public:
  CDlgTradeSimple(TradeDesk& desk, const QString& productName, QWidget* parent = nullptr);

  // Empties the product box and puts `productName` in it as its one entry.
  void RefillProduct(const QString& productName);

  QString LotsText() const;
  QString ProductText() const;
  // 1 while the side box reads "買進", 2 while it reads "賣出".
  int32_t Side() const;

 public slots:
  // "送單": a limit order on the side and at the price of the boxes.
  void SendLimit();
  // "市價買" / "市價賣", also pressed through the easy panel.
  void MarketBuy();
  void MarketSell();

 protected:
  void showEvent(QShowEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void Apply(const EntryResult& result);
  void ColourBySide();

  TradeDesk& desk_;
  QComboBox* product_;
  QComboBox* side_;
  QLineEdit* price_;
  QLineEdit* lots_;
  QPushButton* send_;
  ShadedButton* marketBuy_;
  ShadedButton* marketSell_;
};

}  // namespace kestrel
