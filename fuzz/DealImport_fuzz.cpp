// The deal import: a deal file's bytes as the import button reads them. An
// accepted file replaces the day's deals; their export must import again to
// the same deals.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "common/TextCodec.h"
#include "trading/AccountStatistics.h"
#include "trading/DealExport.h"
#include "trading/DealImport.h"
#include "trading/TradeContext.h"
#include "tradingday/TradingDay.h"

namespace {

using namespace kestrel;

// The export writes CP950 text and its cells as they are, between commas: a
// cell with a comma (a time check lets any two characters through) or one
// CP950 cannot hold does not come back.
bool Exportable(std::string_view cell) {
  return cell.find(',') == std::string_view::npos && Cp950ToUtf8(Utf8ToCp950(cell)) == cell;
}

bool AllExportable(const std::vector<_DEALDATA>& deals) {
  for (const _DEALDATA& d : deals)
    for (const std::string* cell : {&d.product, &d.side, &d.price, &d.lots, &d.time})
      if (!Exportable(*cell)) return false;
  return true;
}

// The import orders deals by time, so only their contents are compared.
std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>> Contents(
    const std::vector<_DEALDATA>& deals) {
  std::vector<std::tuple<std::string, std::string, std::string, std::string, std::string>> out;
  for (const _DEALDATA& d : deals) out.emplace_back(d.time, d.product, d.side, d.price, d.lots);
  std::sort(out.begin(), out.end());
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const DealFileParse parsed =
      ParseDealFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!parsed.ok) return 0;

  TradingDay day;
  day.dateText = "2013-05-06";
  TradeState state;
  AccountFigures account;
  AccountWindowRows rows;
  TradeSink sink;
  TradeContext ctx{state, account, rows, day, sink};
  ApplyImportedDeals(ctx, parsed.deals);

  DealExportInput out;
  out.kind = DealExportKind::WithAccount;
  out.deals = &rows.deals;
  out.dateText = day.dateText;
  out.now = {2013, 5, 6, 14, 0};
  out.dealQty = static_cast<int32_t>(parsed.deals.size());
  out.stats = ComputeAccountStatistics(account, state);
  const DealFileParse again = ParseDealFile(DealExportBytes(out));
  if (!AllExportable(parsed.deals)) return 0;
  if (!again.ok || Contents(again.deals) != Contents(parsed.deals)) {
    std::fprintf(stderr, "deal import: %zu deals exported, %zu imported again (ok %d)\n",
                 parsed.deals.size(), again.deals.size(), again.ok ? 1 : 0);
    std::abort();
  }
  return 0;
}
