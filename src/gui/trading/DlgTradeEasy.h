#pragma once

#include <QDialog>

namespace kestrel {

class CDlgTradeSimple;
class ShadedButton;

// 簡易下單: the two market buttons alone. They press the simple panel's market
// buttons, so the order takes that panel's lots and product. A floating tool
// window like the simple panel: created hidden and centred, hidden by its close
// box and Escape, deaf to Enter.
class CDlgTradeEasy : public QDialog {
  Q_OBJECT

 public:
  explicit CDlgTradeEasy(CDlgTradeSimple& simple, QWidget* parent = nullptr);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  ShadedButton* marketBuy_;
  ShadedButton* marketSell_;
};

}  // namespace kestrel
