/*
 * Matches pending orders against the replay's current quote and last trade, turning each fill into
 * deal records, open lots and profit figures, and fires trigger orders when the last price reaches
 * them. MatchAtQuote and MatchAtTrade run one pass each, and Fill closes opposite lots oldest
 * first, then opens a lot with what remains. Cached bounds in TradeState, keyed by a version
 * counter and the list itself, let a pass skip its walk when no order can fire. quietQuote lets
 * MatchAtQuote skip a heartbeat whose figures are unchanged, and RefreshTradeStatus recomputes
 * counts, floating profit and the status line.
 */
#include "trading/OrderMatcher.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <optional>

#include "trading/PaneEffects.h"
#include "tradingday/TradingDay.h"

namespace kestrel {

namespace {

enum class Pass { Quote, Trade };

uint32_t U(int32_t v) {
  return static_cast<uint32_t>(v);
}

// The fire condition of one pass; prices compare unsigned.
bool Fires(int32_t side, int32_t price, const TradingDay& day, Pass pass) {
  const bool buy = side == kSideBuy;
  if (buy ? day.askPrice <= 0 : day.bidPrice <= 0) return false;  // no quote on that side
  // On the quote pass a buy fires once its price reaches the ask, and a sell once the bid reaches
  // its price; the trade pass compares strictly with the last price. Example: with ask 100 a buy
  // at 100 fires on the quote pass, but with last 100 the trade pass needs a price of 101.
  if (pass == Pass::Quote) return buy ? U(price) >= U(day.askPrice) : U(day.bidPrice) >= U(price);
  return buy ? U(price) > U(day.lastPrice) : U(day.lastPrice) > U(price);
}

int32_t FillPrice(const _Orders& o, const TradingDay& day) {
  if (o.side == kSideBuy) {
    if (o.price == kMarketBuyPrice) return day.askPrice;
    // A limit buy fills at the lower of its limit and the ask, and a limit sell at the higher of
    // its limit and the bid. Example: a buy limit of 102 with ask 100 fills at 100.
    return static_cast<int32_t>(std::min(U(o.price), U(day.askPrice)));
  }
  if (o.price == kMarketSellPrice) return day.bidPrice;
  return static_cast<int32_t>(std::max(U(o.price), U(day.bidPrice)));
}

std::string DealReportText(const AccountFigures& account, bool closing, int32_t side, int32_t price,
                           int32_t qty) {
  char text[256];
  std::snprintf(text, sizeof text, "  成交回報　%s %s %s 價位 %d 口數 %d　",
                account.productName.c_str(), closing ? "平倉" : "新倉", SideText(side), price, qty);
  return text;
}

// The tick list, account window and order report hear of one deal.
void ShowDeal(TradeContext& ctx, const _Orders& deal, int32_t referencePrice,
              const std::string& clockText) {
  ctx.sink.InsertFillRow(clockText, ctx.day.bidPrice, ctx.day.askPrice, deal.fillPrice, deal.qty);
  AccountAddDeal(ctx, deal, deal.qty, referencePrice);
  AccountRefreshOpenLots(ctx);
  AccountSetOrderStatus(ctx, deal.no, kStatusFilled);
  AccountRemovePending(ctx, deal.no);
  ReportOrderLine(ctx, clockText, deal.side, IntText(deal.fillPrice), IntText(deal.qty), "成交");
}

// The status bar's deal report, coloured by the kind of deal.
void ReportDeal(TradeContext& ctx, const _Orders& deal) {
  const bool closing = deal.openClose == kClosing;
  ctx.state.lastDealKind =
      closing ? kDealKindClose : (deal.side == kSideBuy ? kDealKindBuy : kDealKindSell);
  ctx.sink.SetDealReport(DealReportText(ctx.account, closing, deal.side, deal.fillPrice, deal.qty),
                         ctx.state.lastDealKind);
}

void Fill(TradeContext& ctx, _Orders order, const std::string& clockText) {
  const bool buy = order.side == kSideBuy;
  int32_t q = order.qty;
  if (!IsMarketPrice(order.price)) ctx.sink.AddLadderPending(order.side, order.price, -q);
  const int32_t f = FillPrice(order, ctx.day);
  auto& opposite = buy ? ctx.state.ShortPositions : ctx.state.LongPositions;

  // Each slice that closes part of the oldest opposite lot becomes its own closing deal, and a lot
  // leaves the list once its quantity reaches zero.
  while (q > 0 && !opposite.empty()) {
    _Orders& lot = opposite.front();
    const int32_t entry = lot.fillPrice;
    const int32_t dealQty = std::min(q, lot.qty);
    lot.qty -= dealQty;
    if (lot.qty <= 0) opposite.erase(opposite.begin());
    q -= dealQty;

    _Orders deal = order;
    deal.openClose = kClosing;
    deal.fillTime = clockText;
    deal.fillPrice = f;
    deal.qty = dealQty;
    // Example: a buy filled at 100 closes a short lot entered at 105, for 2 lots at point value
    // 200. That gives diff 5 and gross 2000, counted as a win; zero gross counts as neither a win
    // nor a loss.
    const int64_t diff = buy ? static_cast<int64_t>(entry) - f : static_cast<int64_t>(f) - entry;
    const int64_t gross = diff * dealQty * ctx.account.pointValue;

    ctx.state.DealRecords.push_back(deal);
    ++ctx.state.dealVersion;
    ShowDeal(ctx, deal, entry, clockText);
    ReportDeal(ctx, deal);
    ctx.account.realisedPnl += gross;
    if (gross > 0) ++ctx.account.winCount;
    if (gross < 0) ++ctx.account.lossCount;
    BookFillCost(ctx.account, deal);
  }

  // Lots left after all opposite lots are closed open a new position on the order's own side, with
  // the fill price as its reference price.
  if (q > 0) {
    order.openClose = kOpening;
    order.fillTime = clockText;
    order.fillPrice = f;
    order.qty = q;
    (buy ? ctx.state.LongPositions : ctx.state.ShortPositions).push_back(order);
    ctx.state.DealRecords.push_back(order);
    ++ctx.state.dealVersion;
    ShowDeal(ctx, order, f, clockText);
    BookFillCost(ctx.account, order);
    ReportDeal(ctx, order);
  }
}

bool Tradable(const _Orders& o) {
  // Trigger-side orders and orders in any other mode are never matched by a pass.
  return o.mode == 1 && (o.side == kSideBuy || o.side == kSideSell);
}

using PriceBound = TradeState::PriceBound;

void Lower(PriceBound& bound, uint32_t price) {
  bound.price = bound.any ? std::min(bound.price, price) : price;
  bound.any = true;
}

void Raise(PriceBound& bound, uint32_t price) {
  bound.price = bound.any ? std::max(bound.price, price) : price;
  bound.any = true;
}

// The key records the version together with the vector's buffer and size; TradeState's Matches
// compares them on the next read.
TradeState::ListKey KeyOf(uint64_t version, const std::vector<_Orders>& list) {
  return {version, list.data(), list.size(), true};
}

// The bounds of the pending list, read again only when it changed.
const TradeState::PendingBounds& PendingBoundsOf(TradeState& s) {
  TradeState::PendingBounds& b = s.pendingBounds;
  const std::vector<_Orders>& pending = s.PendingOrders;
  if (b.key.Matches(s.pendingVersion, pending)) return b;
  b = TradeState::PendingBounds{KeyOf(s.pendingVersion, pending)};
  for (const _Orders& o : pending) {
    // The buy and sell totals count every pending buy or sell, while the fire bounds come only
    // from tradable ones.
    if (o.side == kSideBuy) b.buyQty += o.qty;
    if (o.side == kSideSell) b.sellQty += o.qty;
    if (!Tradable(o)) continue;
    if (o.side == kSideBuy)
      Raise(b.highestBuy, U(o.price));
    else
      Lower(b.lowestSell, U(o.price));
  }
  return b;
}

// Whether any pending order fires in this pass: the highest buy fires when
// any buy does, the lowest sell when any sell does.
bool AnyFires(TradeState& s, const TradingDay& day, Pass pass) {
  const TradeState::PendingBounds& b = PendingBoundsOf(s);
  if (b.highestBuy.any && Fires(kSideBuy, static_cast<int32_t>(b.highestBuy.price), day, pass))
    return true;
  return b.lowestSell.any && Fires(kSideSell, static_cast<int32_t>(b.lowestSell.price), day, pass);
}

void RunPass(TradeContext& ctx, const std::string& clockText, Pass pass) {
  auto& pending = ctx.state.PendingOrders;
  if (!AnyFires(ctx.state, ctx.day, pass)) {
    RefreshTradeStatus(ctx);
    return;
  }
  for (size_t i = 0; i < pending.size();) {
    const _Orders& o = pending[i];
    if (!Tradable(o) || !Fires(o.side, o.price, ctx.day, pass)) {
      ++i;
      continue;
    }
    const _Orders order = o;
    pending.erase(pending.begin() + static_cast<std::ptrdiff_t>(i));
    ++ctx.state.pendingVersion;
    Fill(ctx, order, clockText);
    i = 0;  // the walk restarts; unfired orders stay unfired under the same quote
  }
  RefreshTradeStatus(ctx);
}

QuoteFigures FiguresNow(const TradeContext& ctx) {
  const TradeState& s = ctx.state;
  QuoteFigures f;
  f.bid = ctx.day.bidPrice;
  f.ask = ctx.day.askPrice;
  f.last = ctx.day.lastPrice;
  f.pointValue = ctx.account.pointValue;
  f.realisedPnl = ctx.account.realisedPnl;
  // List sizes and realised profit are part of the snapshot, so any fill or list change between
  // heartbeats makes the next quote pass run.
  f.listSizes = {s.PendingOrders.size(), s.TriggerOrders.size(), s.LongPositions.size(),
                 s.ShortPositions.size(), s.DealRecords.size()};
  return f;
}

// printf's "%*d": right-aligned in at least `width` characters.
void AppendPadded(std::string& out, int32_t value, size_t width) {
  char digits[16];
  const auto end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const std::string_view text(digits, static_cast<size_t>(end - digits));
  // Wider values are not cut: 1234567 in width 6 takes seven characters.
  if (text.size() < width) out.append(width - text.size(), ' ');
  out.append(text);
}

// Whether a trigger fires at or above its price (true), at or below it
// (false), or never (empty).
std::optional<bool> FiresAbove(const _Orders& t) {
  // Mode follows PlaceTrigger: a buy trigger with mode 0 and a sell trigger with a nonzero mode
  // fire as the price rises to them; the other combinations fire as it falls.
  if (t.side == kSideBuyTrigger) return t.mode == 0;
  if (t.side == kSideSellTrigger) return t.mode != 0;
  return std::nullopt;
}

bool TriggerReached(const _Orders& t, int32_t last) {
  const std::optional<bool> above = FiresAbove(t);
  if (!above) return false;
  return *above ? U(last) >= U(t.price) : U(last) <= U(t.price);
}

// The lots of all deals, summed again only when the list changed.
int32_t DealLots(TradeState& s) {
  TradeState::DealSum& d = s.dealSum;
  if (!d.key.Matches(s.dealVersion, s.DealRecords))
    d = {KeyOf(s.dealVersion, s.DealRecords), SumQty(s.DealRecords)};
  return d.lots;
}

// The trigger bounds, read again only when the list changed.
const TradeState::TriggerBounds& TriggerBoundsOf(TradeState& s) {
  TradeState::TriggerBounds& b = s.triggerBounds;
  const std::vector<_Orders>& triggers = s.TriggerOrders;
  if (b.key.Matches(s.triggerVersion, triggers)) return b;
  b = TradeState::TriggerBounds{KeyOf(s.triggerVersion, triggers)};
  for (const _Orders& t : triggers) {
    const std::optional<bool> above = FiresAbove(t);
    if (!above) continue;
    // lowestAbove is the first price a rising last can reach, and highestBelow the first a falling
    // last can reach, so FireTriggers can tell from two numbers whether any trigger fires.
    if (*above)
      Lower(b.lowestAbove, U(t.price));
    else
      Raise(b.highestBelow, U(t.price));
  }
  return b;
}

}  // namespace

void MatchAtQuote(TradeContext& ctx, const std::string& clockText) {
  // Most heartbeats release no tick: the pass would repeat the previous one.
  if (ctx.state.quietQuote == FiguresNow(ctx)) return;
  RunPass(ctx, clockText, Pass::Quote);
  // The snapshot is stored after the pass, because RunPass ends in RefreshTradeStatus, which
  // resets quietQuote.
  ctx.state.quietQuote = FiguresNow(ctx);
}

void MatchAtTrade(TradeContext& ctx, const std::string& clockText) {
  RunPass(ctx, clockText, Pass::Trade);
}

void FireTriggers(TradeContext& ctx, const std::string& clockText) {
  auto& triggers = ctx.state.TriggerOrders;
  const TradeState::TriggerBounds& b = TriggerBoundsOf(ctx.state);
  const uint32_t last = U(ctx.day.lastPrice);
  if (!(b.lowestAbove.any && last >= b.lowestAbove.price) &&
      !(b.highestBelow.any && last <= b.highestBelow.price))
    return;
  for (size_t i = 0; i < triggers.size();) {
    if (!TriggerReached(triggers[i], ctx.day.lastPrice)) {
      ++i;
      continue;
    }
    _Orders order = triggers[i];
    triggers.erase(triggers.begin() + static_cast<std::ptrdiff_t>(i));
    ++ctx.state.triggerVersion;
    const bool buy = order.side == kSideBuyTrigger;
    // A fired trigger becomes a tradable market order with the same order number, stamped with the
    // current clock. It fills only when a matching pass runs, and resetting quietQuote keeps
    // MatchAtQuote from skipping that pass.
    ctx.sink.AddLadderTrigger(buy ? kSideBuy : kSideSell, order.price, -order.qty);
    order.side = buy ? kSideBuy : kSideSell;
    order.price = buy ? kMarketBuyPrice : kMarketSellPrice;
    order.mode = 1;
    order.orderTime = clockText;
    ctx.state.PendingOrders.push_back(order);
    ++ctx.state.pendingVersion;
    ctx.state.quietQuote.reset();
    i = 0;
  }
}

void RefreshTradeStatus(TradeContext& ctx) {
  TradeState& s = ctx.state;
  s.quietQuote.reset();
  const TradeState::PendingBounds& pending = PendingBoundsOf(s);
  s.pendingBuyQty = Saturate32(pending.buyQty);
  s.pendingSellQty = Saturate32(pending.sellQty);
  s.longQty = SumQty(s.LongPositions);
  s.shortQty = SumQty(s.ShortPositions);
  s.dealQty = DealLots(s);

  const int64_t last = ctx.day.lastPrice;
  int64_t floating = 0;
  // Example: a long lot filled at 100, with last 103, 2 lots and point value 50, adds 300; a short
  // lot at the same prices adds -300.
  for (const _Orders& lot : s.LongPositions)
    floating += (last - lot.fillPrice) * lot.qty * ctx.account.pointValue;
  for (const _Orders& lot : s.ShortPositions)
    floating += (lot.fillPrice - last) * lot.qty * ctx.account.pointValue;
  ctx.account.floatingPnl = floating;

  const std::array<int64_t, 7> figures = {s.pendingBuyQty,
                                          s.pendingSellQty,
                                          s.longQty,
                                          s.shortQty,
                                          s.dealQty,
                                          Saturate32(ctx.account.floatingPnl),
                                          Saturate32(ctx.account.realisedPnl)};
  // The text is rebuilt only when one of the seven figures changes, but the sink receives it on
  // every refresh.
  if (s.statusText.empty() || figures != s.statusFigures) {
    s.statusText = TradeStatusText(s, ctx.account);
    s.statusFigures = figures;
  }
  ctx.sink.SetTradeStatus(s.statusText);
}

std::string TradeStatusText(const TradeState& s, const AccountFigures& account) {
  // "  委買[%2d] 委賣[%2d] 多[%2d] 空[%2d] 成[%3d]   浮動損益[%6d] 實現損益[%6d] ",
  // assembled by hand: it is rebuilt after every matching pass.
  std::string text;
  text.reserve(128);
  text += "  委買[";
  AppendPadded(text, s.pendingBuyQty, 2);
  text += "] 委賣[";
  AppendPadded(text, s.pendingSellQty, 2);
  text += "] 多[";
  AppendPadded(text, s.longQty, 2);
  text += "] 空[";
  AppendPadded(text, s.shortQty, 2);
  text += "] 成[";
  AppendPadded(text, s.dealQty, 3);
  text += "]   浮動損益[";
  AppendPadded(text, Saturate32(account.floatingPnl), 6);
  text += "] 實現損益[";
  AppendPadded(text, Saturate32(account.realisedPnl), 6);
  text += "] ";
  return text;
}

}  // namespace kestrel
