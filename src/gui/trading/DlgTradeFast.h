#pragma once

#include <QDialog>

class QLineEdit;

namespace kestrel {

class CMyFastTradeLV;
class LadderTableModel;
class PriceLadder;
class ShadedButton;
class TradeDesk;
struct AppSettings;
struct KeptPlace;

// The ladder panel ("快速下單"): market buttons and the lots box above the
// ladder, the pending counts, the side cancels and the re-centre button
// below it. Every button and click goes to the desk. Its place and size are
// kept in the settings as the user moves it. UI thread only.
class CDlgTradeFast : public QDialog {
  Q_OBJECT

 public:
  CDlgTradeFast(TradeDesk& desk, PriceLadder& ladder, LadderTableModel& model,
                AppSettings& settings, QWidget* parent = nullptr);

  CMyFastTradeLV& List() const { return *list_; }
  QString LotsText() const;
  // The first show places the panel from the settings (centred when none).
  void ShowPanel();

 signals:
  // Button "+" and a right click on the middle columns.
  void recentreWanted();

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  void OnCellClicked(int row, int column, bool rightButton);
  void Apply(bool resetLotsBox);
  void ShowCounts();
  KeptPlace Place() const;

  TradeDesk& desk_;
  PriceLadder& ladder_;
  AppSettings& settings_;
  CMyFastTradeLV* list_ = nullptr;
  QLineEdit* lots_ = nullptr;
  QLineEdit* buyCount_ = nullptr;
  QLineEdit* sellCount_ = nullptr;
  bool placed_ = false;  // shown once: from then on it keeps the user's place
};

}  // namespace kestrel
