#pragma once

#include <QDialog>
#include <QString>

#include <array>
#include <functional>

#include "trading/TradeSink.h"

class QLabel;
class QTabWidget;
class QTableView;

namespace kestrel {

class AccountListModel;
class Prompter;
class TrainerContext;
struct KeptPlace;

// How the deals tab asks for a file: a save or open dialog in `folder` with a
// default name (save only) and a filter; an empty result cancels. Tests put
// their own in place of the dialogs.
struct FileChooser {
  std::function<QString(QWidget* parent, const QString& folder, const QString& name,
                        const QString& filter)>
      save;
  std::function<QString(QWidget* parent, const QString& folder, const QString& filter)> open;
};
FileChooser DialogFileChooser();
// A filter written "CSV Files (*.csv)|*.csv|" as the file dialogs take it.
QString QtFilter(const char* filter);

// The account window ("期貨帳戶"): the orders, pending orders, open lots and
// deals of the day on four tabs, the margin account on the fifth. The lists
// show the core's rows as the order rules change them; the pending tab
// cancels its ticked rows; the deals tab exports and imports deal files and
// marks the selected deal's minute on the K-line charts. Its place and size
// are kept in the settings. UI thread only.
class CDlgMyAccount : public QDialog {
  Q_OBJECT

 public:
  enum Tab { kOrdersTab, kPendingTab, kOpenLotsTab, kDealsTab, kMarginTab, kTabs };

  CDlgMyAccount(TrainerContext& ctx, Prompter& prompter, FileChooser files,
                QWidget* parent = nullptr);

  // A list of the core changed (see TradeSink::AccountRowsChanged).
  void RowsChanged(AccountList list, RowChange change, int row);
  // The deals tab back at its first row (after an import).
  void ShowFirstDeal();
  // The margin-account text rebuilt from the figures now.
  void RefreshStatistics();
  // The first show places the window from the settings (centred when none).
  void ShowWindow();
  void ShowTab(int tab);
  void SetFileChooser(FileChooser files) { files_ = std::move(files); }

  QTabWidget& Tabs() const { return *tabs_; }
  QTableView& List(AccountList list) const;
  QLabel& MarginText() const { return *margin_; }

 signals:
  // The selected deal's minute of the day changed (-1: none selected).
  void dealMinuteChanged(int minute);

 protected:
  void moveEvent(QMoveEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* ListPage(AccountList list, const std::vector<int>& widths);
  void Export(bool withAccount);
  void Import();
  void FollowSelectedDeal();
  KeptPlace Place() const;

  TrainerContext& ctx_;
  Prompter& prompter_;
  FileChooser files_;
  QTabWidget* tabs_ = nullptr;
  std::array<AccountListModel*, 4> models_{};
  std::array<QTableView*, 4> lists_{};
  QLabel* margin_ = nullptr;
  bool placed_ = false;
};

}  // namespace kestrel
