#pragma once

#include <QObject>

#include <functional>

#include "common/Rand15.h"
#include "trading/DlgMyAccount.h"
#include "trading/TradeDesk.h"
#include "trading/TradeSink.h"

class QWidget;

namespace kestrel {

class CDlgMyAccount;
class CDlgTradeEasy;
class CDlgTradeFast;
class CDlgTradeSimple;
class LadderTableModel;
class Prompter;
class TrainerContext;

// The three order panels and the trainer's side of them: created hidden with
// the first trading command, then shown or hidden; every order and cancel
// they ask for goes through the core's rules, and a refusal is shown here.
// The ladder follows the replay whether or not its panel exists, so it is
// right when first shown. UI thread only.
class TradePanels final : public QObject, public TradeDesk {
  Q_OBJECT

 public:
  struct Hooks {
    std::function<bool()> studentMode;
    // Fast playback or a rewind is running: nothing may re-enter the replay.
    std::function<bool()> replayBusy;
    // The account window's selected deal moved: the charts mark its minute.
    std::function<void()> dealMinuteChanged;
  };
  TradePanels(TrainerContext& ctx, Prompter& prompter, Hooks hooks, QWidget* owner);
  ~TradePanels() override;

  // "一般介面", "簡易介面", "光速介面", "期貨帳戶": the panel of the command
  // shown (all created first if need be).
  void ShowPanel(int32_t command);
  bool Created() const { return simple_ != nullptr; }
  // The panel of a command, or null before the first trading command.
  QWidget* Panel(int32_t command) const;
  CDlgTradeSimple* Simple() const { return simple_; }
  CDlgTradeEasy* Easy() const { return easy_; }
  CDlgTradeFast* Fast() const { return fast_; }
  CDlgMyAccount* Account() const { return account_; }
  // The account window's file dialogs (tests answer them themselves).
  void SetFileChooser(FileChooser files);
  LadderTableModel& Model() const { return *model_; }

  // The account window's lists follow the core's rows.
  void AccountRowsChanged(AccountList list, RowChange change, int row);
  void ShowFirstDeal();

  // The ladder rebuilt for the loaded day.
  void ResetLadder();
  // A heartbeat's ladder refresh: the recorded book, or one made up from the quote.
  void RefreshFromBook();
  void RefreshFromQuote();
  // The simple panel's product box after the trading settings were saved.
  void RefillProduct(const QString& productName);
  // The ladder's font after FAST_TRADE_BIGUI changed.
  void ApplyFont();
  // The generator of the made-up book (seeded with the time at start).
  Rand15& Random() { return random_; }

  // TradeDesk
  EntryResult SimpleLimit(int32_t side, const std::string& priceText, const std::string& lotsText,
                          const std::string& productText) override;
  EntryResult SimpleMarket(int32_t side, const std::string& lotsText,
                           const std::string& productText) override;
  EntryResult FastMarket(int32_t side, const std::string& lotsText) override;
  EntryResult LadderLimit(int32_t side, int32_t price, const std::string& lotsText) override;
  EntryResult LadderTrigger(int32_t side, int32_t price, const std::string& lotsText) override;
  void CancelSide(int32_t side) override;
  void CancelAtPrice(int32_t side, int32_t price) override;
  void CancelTriggersAtPrice(int32_t side, int32_t price) override;

 private:
  void Create();
  EntryInput Input(EntryPanel panel, const std::string& lotsText,
                   const std::string& productText) const;
  // Shows a refusal; passes the result on.
  EntryResult Shown(EntryResult result);
  // A ladder click on a day without rows is refused with a message.
  bool LadderUsable();
  // The last price's row marked and, unless the mouse rests on the list, brought near the middle.
  void Follow(bool lastMoved);
  void Recentre();

  TrainerContext& ctx_;
  Prompter& prompter_;
  Hooks hooks_;
  QWidget* owner_;
  Rand15 random_;
  LadderTableModel* model_ = nullptr;
  // Windows of the owner, deleted with this.
  CDlgTradeSimple* simple_ = nullptr;
  CDlgTradeEasy* easy_ = nullptr;
  CDlgTradeFast* fast_ = nullptr;
  CDlgMyAccount* account_ = nullptr;
  FileChooser files_;
};

}  // namespace kestrel
