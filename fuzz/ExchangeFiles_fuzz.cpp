// The import of exchange files: a downloaded file's bytes (zip or text) as the
// import reads them, told apart by its header and parsed. A trade file's day
// session must come out in time order, inside 08:45 to 13:45, with a bid one
// point below its ask; an index file's members must be what the loader reads.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "CashIndexFile.h"
#include "DailyHistoryFile.h"
#include "DayFiles.h"
#include "DaySession.h"
#include "FuturesTradeFile.h"
#include "ImportSources.h"
#include "PublicText.h"

namespace {

using namespace kestrel;
using namespace kestrel::daygen;

void Fail(const char* what) {
  std::fprintf(stderr, "exchange files: %s\n", what);
  std::abort();
}

void CheckTrades(const SourceText& text) {
  FuturesTrades trades;
  if (!ParseFuturesTrades(text, kImportedProduct, &trades).empty()) return;
  DaySession session;
  if (!SelectDaySession(trades, std::nullopt, std::nullopt, &session).empty()) return;
  if (session.ticks.empty()) Fail("a day session without trades");
  QuoteFromTrades(session.ticks, session.ticks.front().price);
  int32_t before = 0;
  for (const Tick& t : session.ticks) {
    if (t.time < before) Fail("trades out of time order");
    if (t.time < 8450000 || t.time > 13450099) Fail("a trade outside the day session");
    if (t.ask != t.bid + 1 || (t.price != t.bid && t.price != t.ask)) Fail("a bad quote");
    if (t.volume <= 0) Fail("a trade without lots");
    before = t.time;
  }
}

void CheckIndex(const SourceText& text) {
  CashIndex index;
  if (!ParseCashIndex(text, &index).empty()) return;
  GeneratedDay day;
  day.date = {2021, 8, 5};
  day.fineIndexData = true;
  FillIndexSeries(index, nullptr, &day);
  if (day.index.empty() || day.index.size() > 4000) Fail("an index series out of bounds");
  for (const ArchiveMember& m : DayMembers(day))
    if ((m.name == "TXE.DAT" && day.electronic.empty()) ||
        (m.name == "TXF.DAT" && day.financial.empty()))
      Fail("a sector member without its series");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  SourceText text;
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  if (!DecodePublicFile("f.zip", bytes, &text).empty()) return 0;
  switch (KindOf(text)) {
    case SourceKind::Futures: CheckTrades(text); break;
    case SourceKind::Index: CheckIndex(text); break;
    case SourceKind::Statistics: {
      OrderStatistics statistics;
      (void)ParseOrderStatistics(text, &statistics);
      break;
    }
    case SourceKind::Daily: {
      DailyHistory daily;
      if (ParseDailyHistory(text, kImportedProduct, &daily).empty()) (void)DailyBars(daily);
      break;
    }
    case SourceKind::Unknown: break;
  }
  return 0;
}
