// The trade history file as the history window reads it from the Diary
// folder. Rewriting it from its rows (a deletion that ticked nothing) must
// give back the same rows; deleting the ticked half must keep the rest.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "FuzzFolder.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "trading/TradeHistory.h"

namespace {

using namespace kestrel;

void Expect(bool same, const char* what) {
  if (same) return;
  std::fprintf(stderr, "trade history: %s\n", what);
  std::abort();
}

bool SameFields(const std::vector<HistoryRow>& a, const std::vector<HistoryRow>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].fields != b[i].fields) return false;
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::filesystem::path diary = fuzz::FuzzFolder() / "Diary";
  std::error_code ec;
  std::filesystem::remove_all(diary, ec);
  std::filesystem::create_directories(diary, ec);
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!WriteFileAtomically(diary / kTradeHistoryFileName, bytes).empty()) return 0;

  const std::vector<HistoryRow> read = ReadTradeHistory(diary);
  (void)HistoryExportText(read);

  ScriptedPrompter yes;
  std::vector<HistoryRow> rows = read;
  Expect(!DeleteSelectedHistory(yes, diary, rows), "rewrite failed");
  Expect(SameFields(ReadTradeHistory(diary), read), "a rewrite changed the rows");

  std::vector<HistoryRow> kept;
  for (size_t i = 0; i < rows.size(); ++i) {
    rows[i].checked = i % 2 == 0;
    if (!rows[i].checked) kept.push_back(rows[i]);
  }
  Expect(!DeleteSelectedHistory(yes, diary, rows), "deletion failed");
  Expect(SameFields(rows, kept), "the list lost unticked rows");
  Expect(SameFields(ReadTradeHistory(diary), kept), "the file lost unticked rows");
  return 0;
}
