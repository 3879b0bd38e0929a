/*
 * Owns the four trading windows, creates them together on first use, and acts as the TradeDesk
 * they send every order and cancel through. Each order call first asks the replayBusy hook, then
 * builds an EntryInput from the panel's texts, the clock and student mode. It runs the core
 * placement function on the shared trade state and shows any refusal through the prompter before
 * returning. Book refreshes pass the ladder's answer to Follow, which redraws pending counts and
 * recentres the fast list unless the mouse is over it.
 */
#include "trading/TradePanels.h"

#include <chrono>

#include "app/CommandRules.h"
#include "app/TrainerContext.h"
#include "common/Prompter.h"
#include "panels/Right5BView.h"
#include "replay/ReplayClock.h"
#include "trading/DlgMyAccount.h"
#include "trading/DlgTradeEasy.h"
#include "trading/DlgTradeFast.h"
#include "trading/DlgTradeSimple.h"
#include "trading/FastTradeList.h"
#include "trading/LadderTableModel.h"
#include "trading/OrderCancel.h"
#include "trading/PaneEffects.h"
#include "trading/PanelWindow.h"
#include "trading/UserMessage.h"

namespace kestrel {

namespace {

// A day whose reference price is missing has no ladder to click on.
const UserMessage kNoLadder{"本日資料沒有參考價，無法使用光速下單。", "錯誤"};

// Whole seconds since the epoch, cut to 32 bits, seed random_, which the generated book draws
// from.
uint32_t TimeSeed() {
  return static_cast<uint32_t>(std::chrono::system_clock::now().time_since_epoch() /
                               std::chrono::seconds(1));
}

}  // namespace

TradePanels::TradePanels(TrainerContext& ctx, Prompter& prompter, Hooks hooks, QWidget* owner)
    : QObject(owner),
      ctx_(ctx),
      prompter_(prompter),
      hooks_(std::move(hooks)),
      owner_(owner),
      random_(TimeSeed()),
      model_(new LadderTableModel(ctx.ladder, this)),
      files_(DialogFileChooser()) {}

TradePanels::~TradePanels() {
  // They call this; the owner would delete them only after it.
  delete easy_;
  delete simple_;
  delete fast_;
  delete account_;
}

void TradePanels::Create() {
  // Creation happens once and later calls return at once, so the order number is reset only on the
  // first creation.
  if (Created()) return;
  // Order numbers of the user's day start with the panels.
  ctx_.trades.nextOrderNo = 1;
  simple_ = new CDlgTradeSimple(*this, QString::fromStdString(ctx_.account.productName), owner_);
  // The easy panel is built on the simple one, so it must come after it.
  easy_ = new CDlgTradeEasy(*simple_, owner_);
  fast_ = new CDlgTradeFast(*this, ctx_.ladder, *model_, ctx_.settings, owner_);
  connect(fast_, &CDlgTradeFast::recentreWanted, this, &TradePanels::Recentre);
  // The account window gets the current file chooser; SetFileChooser hands it any later one.
  account_ = new CDlgMyAccount(ctx_, prompter_, files_, owner_);
  connect(account_, &CDlgMyAccount::dealMinuteChanged, this, [this] {
    if (hooks_.dealMinuteChanged) hooks_.dealMinuteChanged();
  });
  // The fast list's font and the rebuilt ladder are set before any panel is shown.
  ApplyFont();
  ResetLadder();
}

void TradePanels::ShowPanel(int32_t command) {
  Create();
  switch (command) {
    case kCmdSimplePanel: ShowOnTop(*simple_); break;
    case kCmdEasyPanel: ShowOnTop(*easy_); break;
    case kCmdFastLadder:
      // Recentred after showing, so the list works from its shown size.
      fast_->ShowPanel();
      Recentre();
      break;
    case kCmdAccountWindow:
      // Statistics are refreshed before every show, not only the first.
      account_->RefreshStatistics();
      account_->ShowWindow();
      break;
    default: break;
  }
}

void TradePanels::SetFileChooser(FileChooser files) {
  // The chooser is kept for an account window not yet created and handed on to one that already
  // exists.
  files_ = files;
  if (account_ != nullptr) account_->SetFileChooser(std::move(files));
}

void TradePanels::AccountRowsChanged(AccountList list, RowChange change, int row) {
  if (account_ != nullptr) account_->RowsChanged(list, change, row);
}

void TradePanels::ShowFirstDeal() {
  if (account_ != nullptr) account_->ShowFirstDeal();
}

QWidget* TradePanels::Panel(int32_t command) const {
  switch (command) {
    case kCmdSimplePanel: return simple_;
    case kCmdEasyPanel: return easy_;
    case kCmdFastLadder: return fast_;
    case kCmdAccountWindow: return account_;
    default: return nullptr;
  }
}

void TradePanels::ResetLadder() {
  const TradingDay& day = *ctx_.day;
  // The ladder is rebuilt from the current day's limit-up and limit-down prices.
  ctx_.ladder.Rebuild(day.limitUp, day.limitDown);
}

void TradePanels::RefreshFromBook() {
  TradingDay& day = *ctx_.day;
  Follow(ctx_.ladder.ShowRealBook(LookUpBook(day, CurrentBookLookup(ctx_)), day.lastPrice));
}

void TradePanels::RefreshFromQuote() {
  const TradingDay& day = *ctx_.day;
  const LadderQuote quote{day.lastPrice,       day.bidPrice,        day.askPrice,
                          SpeedOf(ctx_.clock), day.stepInnerVolume, day.stepOuterVolume};
  Follow(ctx_.ladder.ShowGeneratedBook(quote, random_));
}

void TradePanels::Follow(bool lastMoved) {
  if (!lastMoved) return;
  // Fills since the last move have changed the pending counts.
  ShowPendingCounts(ctx_.trade);
  // A hidden list, or one under the mouse, is not scrolled, so rows do not move away from a click
  // the user is about to make.
  if (fast_ == nullptr || !fast_->isVisible() || fast_->List().MouseInside()) return;
  fast_->List().Recentre(ctx_.day->lastPrice);
}

void TradePanels::Recentre() {
  // Unlike Follow, this moves the marker itself and scrolls even while the mouse is over the list
  // or the panel is hidden.
  ctx_.ladder.MoveMarker(ctx_.day->lastPrice);
  ShowPendingCounts(ctx_.trade);
  if (fast_ != nullptr) fast_->List().Recentre(ctx_.day->lastPrice);
}

void TradePanels::RefillProduct(const QString& productName) {
  if (simple_ != nullptr) simple_->RefillProduct(productName);
}

void TradePanels::ApplyFont() {
  if (fast_ == nullptr) return;
  // The large font is chosen only when the setting is exactly 1; a recentre follows because the
  // row heights changed.
  fast_->List().SetLargeFont(ctx_.settings.FAST_TRADE_BIGUI == 1);
  Recentre();
}

EntryInput TradePanels::Input(EntryPanel panel, const std::string& lotsText,
                              const std::string& productText) const {
  EntryInput input;
  input.panel = panel;
  input.lotsText = lotsText;
  input.simpleProductText = productText;
  input.clockText = ctx_.clock.clockText;
  // Student mode is false when no hook is set.
  input.studentMode = hooks_.studentMode && hooks_.studentMode();
  return input;
}

EntryResult TradePanels::Shown(EntryResult result) {
  // A modal message appears first, and then the unchanged result goes back to the panel.
  if (result.refusal) prompter_.Message(result.refusal->text, result.refusal->caption);
  return result;
}

bool TradePanels::LadderUsable() {
  if (ctx_.ladder.RowCount() > 0) return true;
  // An empty ladder means the day has no reference price, so the click is refused with that
  // message.
  prompter_.Message(kNoLadder.text, kNoLadder.caption);
  return false;
}

EntryResult TradePanels::SimpleLimit(int32_t side, const std::string& priceText,
                                     const std::string& lotsText, const std::string& productText) {
  // A busy replay gives a default result and shows no message.
  if (hooks_.replayBusy()) return {};
  return Shown(
      PlaceLimit(ctx_.trade, Input(EntryPanel::Simple, lotsText, productText), side, priceText));
}

EntryResult TradePanels::SimpleMarket(int32_t side, const std::string& lotsText,
                                      const std::string& productText) {
  if (hooks_.replayBusy()) return {};
  return Shown(PlaceMarket(ctx_.trade, Input(EntryPanel::Simple, lotsText, productText), side));
}

EntryResult TradePanels::FastMarket(int32_t side, const std::string& lotsText) {
  if (hooks_.replayBusy()) return {};
  // Ladder-panel orders have no product box, so an empty string is passed instead.
  return Shown(PlaceMarket(ctx_.trade, Input(EntryPanel::Fast, lotsText, {}), side));
}

EntryResult TradePanels::LadderLimit(int32_t side, int32_t price, const std::string& lotsText) {
  // The busy check comes first, so no no-ladder message appears during a busy replay.
  if (hooks_.replayBusy() || !LadderUsable()) return {};
  return Shown(PlaceLadderLimit(ctx_.trade, Input(EntryPanel::Fast, lotsText, {}), side, price));
}

EntryResult TradePanels::LadderTrigger(int32_t side, int32_t price, const std::string& lotsText) {
  if (hooks_.replayBusy() || !LadderUsable()) return {};
  return Shown(PlaceTrigger(ctx_.trade, Input(EntryPanel::Fast, lotsText, {}), side, price));
}

void TradePanels::CancelSide(int32_t side) {
  // Cancels skip the ladder check and act only on the trade state.
  if (hooks_.replayBusy()) return;
  kestrel::CancelSide(ctx_.trade, side);
}

void TradePanels::CancelAtPrice(int32_t side, int32_t price) {
  if (hooks_.replayBusy()) return;
  kestrel::CancelAtPrice(ctx_.trade, side, price);
}

void TradePanels::CancelTriggersAtPrice(int32_t side, int32_t price) {
  if (hooks_.replayBusy()) return;
  kestrel::CancelTriggersAtPrice(ctx_.trade, side, price);
}

}  // namespace kestrel
