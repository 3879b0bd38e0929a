/*
 * Cancels pending and trigger orders by number, by side or by ladder price, keeping TradeState's
 * lists, the account window rows and the price ladder in step. Every path that edits PendingOrders
 * or TriggerOrders bumps the matching version counter, so the matcher's cached bounds are read
 * again. Order numbers are gathered into a separate list before cancelling, because each cancel
 * removes the row it came from.
 */
#include "trading/OrderCancel.h"

#include <algorithm>
#include <optional>

#include "trading/OrderMatcher.h"
#include "trading/PaneEffects.h"

namespace kestrel {

namespace {

// Removes the first pending order with that number; returns it when found.
std::optional<_Orders> TakePending(TradeState& s, const std::string& no) {
  auto it = std::find_if(s.PendingOrders.begin(), s.PendingOrders.end(),
                         [&](const _Orders& o) { return o.no == no; });
  if (it == s.PendingOrders.end()) return std::nullopt;
  _Orders o = *it;
  s.PendingOrders.erase(it);
  ++s.pendingVersion;
  return o;
}

// Cancels the order behind one pending row and deletes the row.
void CancelRow(TradeContext& ctx, const std::string& no, bool updateLadder) {
  // When no pending order carries the number, the ladder is left alone, but the row's status and
  // pending row are still updated. Market-price orders are skipped, matching Place, which never
  // adds them to the ladder.
  const std::optional<_Orders> o = TakePending(ctx.state, no);
  if (o && updateLadder && !IsMarketPrice(o->price))
    ctx.sink.AddLadderPending(o->side, o->price, -o->qty);
  AccountSetOrderStatus(ctx, no, kStatusCancelled);
  AccountRemovePending(ctx, no);
}

// Numbers of the pending rows whose cells satisfy `match`, top to bottom.
template <typename Match>
std::vector<std::string> PendingNumbers(const AccountWindowRows& rows, Match match) {
  std::vector<std::string> numbers;
  for (const AccountRow& row : rows.pending)
    if (match(row.cells)) numbers.push_back(row.cells[kOrderNo]);
  return numbers;
}

}  // namespace

void CancelByNumber(TradeContext& ctx, const std::vector<std::string>& numbers) {
  for (const std::string& no : numbers) CancelRow(ctx, no, true);
  RefreshTradeStatus(ctx);
}

void CancelAllPending(TradeContext& ctx) {
  // Per-row ladder updates are skipped because CancelSide then clears each side's whole pending
  // column. CancelSide also drops that side's trigger orders and refreshes the status.
  const auto all = PendingNumbers(ctx.rows, [](const auto&) { return true; });
  for (const std::string& no : all) CancelRow(ctx, no, false);
  CancelSide(ctx, kSideBuy);
  CancelSide(ctx, kSideSell);
}

void CancelSide(TradeContext& ctx, int32_t side) {
  const std::string sideText = SideText(side);
  const auto numbers = PendingNumbers(
      ctx.rows, [&](const std::vector<std::string>& c) { return c[kOrderSide] == sideText; });
  for (const std::string& no : numbers) CancelRow(ctx, no, false);
  ctx.sink.ClearLadderPendingColumn(side);
  // Ladder sides map to the trigger sides stored in TriggerOrders, so a buy-side cancel removes
  // buy triggers only; triggerVersion is bumped even when nothing was removed.
  const int32_t triggerSide = side == kSideBuy ? kSideBuyTrigger : kSideSellTrigger;
  std::erase_if(ctx.state.TriggerOrders, [&](const _Orders& t) { return t.side == triggerSide; });
  ++ctx.state.triggerVersion;
  ctx.sink.ClearLadderTriggerColumn(side);
  ShowPendingCounts(ctx);
  RefreshTradeStatus(ctx);
}

void CancelAtPrice(TradeContext& ctx, int32_t side, int32_t price) {
  // The state list is filtered by side and price alone, while account rows are matched against the
  // SideText and IntText of the same arguments. Only order rows still showing the waiting status
  // are marked cancelled, each reported to the sink by its index.
  std::erase_if(ctx.state.PendingOrders,
                [&](const _Orders& o) { return o.side == side && o.price == price; });
  ++ctx.state.pendingVersion;
  const std::string sideText = SideText(side);
  const std::string priceText = IntText(price);
  const auto sameCell = [&](const std::vector<std::string>& c) {
    return c[kOrderSide] == sideText && c[kOrderPrice] == priceText;
  };
  for (size_t i = 0; i < ctx.rows.orders.size(); ++i) {
    auto& cells = ctx.rows.orders[i].cells;
    if (sameCell(cells) && cells[kOrderStatus] == OrderStatusText(kStatusWaiting)) {
      cells[kOrderStatus] = OrderStatusText(kStatusCancelled);
      ctx.sink.AccountRowsChanged(AccountList::Orders, RowChange::Changed, static_cast<int>(i));
    }
  }
  for (const std::string& no : PendingNumbers(ctx.rows, sameCell)) AccountRemovePending(ctx, no);
  ctx.sink.ClearLadderPendingCell(side, price);
  ShowPendingCounts(ctx);
  RefreshTradeStatus(ctx);
}

void CancelTriggersAtPrice(TradeContext& ctx, int32_t side, int32_t price) {
  const int32_t triggerSide = side == kSideBuy ? kSideBuyTrigger : kSideSellTrigger;
  std::erase_if(ctx.state.TriggerOrders,
                [&](const _Orders& t) { return t.side == triggerSide && t.price == price; });
  ++ctx.state.triggerVersion;
  ctx.sink.ClearLadderTriggerCell(side, price);
  RefreshTradeStatus(ctx);
}

}  // namespace kestrel
