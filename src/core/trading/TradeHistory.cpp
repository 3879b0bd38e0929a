/*
 * Keeps the trade-history file in the Diary folder in step with the history window.
 * WriteHistoryRecord appends one CP950 line per day with deals, and ReadTradeHistory turns the
 * file back into numbered UTF-8 rows. The delete functions rebuild the file from the rows and
 * replace it atomically, and change the caller's rows only after that write succeeds. A last line
 * without its LF is treated as torn by a failed append: it is skipped when read, kept when
 * selected rows are deleted, and dropped by delete-all.
 */
#include "trading/TradeHistory.h"

#include <cstdio>
#include <fstream>

#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "trading/TradeState.h"
#include "trading/TradeText.h"

namespace kestrel {

namespace {

constexpr const char* kRewriteFailed = "無法寫入歷史交易記錄檔，請確認 Diary 資料夾可以寫入。";
constexpr const char* kAppendFailed =
    "無法將本日交易寫入歷史交易記錄檔，請確認 Diary 資料夾可以寫入且磁碟尚有空間。";

// The bytes after the last LF: a line torn by a failed append, or nothing.
std::string_view TornTail(std::string_view text) {
  // For "a,\r\nb" the tail is "b"; for "a,\r\n" it is empty; with no LF at all the whole text is
  // the tail.
  const size_t lf = text.rfind('\n');
  return lf == std::string_view::npos ? text : text.substr(lf + 1);
}

// Same shape as HistoryRecordLine, with a comma after every field including the last and CR LF
// after that, so rewritten rows read back field for field.
std::string RowsFileText(const std::vector<HistoryRow>& rows) {
  std::string text;
  for (const HistoryRow& row : rows) {
    for (size_t k = 0; k < row.fields.size(); ++k) {
      if (k > 0) text += ",";
      text += row.fields[k];
    }
    text += ",\r\n";
  }
  return text;
}

// The rows change only once the file holds them, so the list never shows
// what the file does not.
std::optional<UserMessage> Rewrite(const std::filesystem::path& diaryFolder,
                                   std::vector<HistoryRow>& rows, std::vector<HistoryRow> kept,
                                   std::string_view tornTail = {}) {
  // The tail is raw file bytes, so it is appended after the conversion. It stays last and still
  // lacks an LF, so the next read skips it again.
  const std::string bytes = Utf8ToCp950(RowsFileText(kept)) + std::string(tornTail);
  // A non-empty result from WriteFileAtomically is a failure; `rows` is left untouched in that
  // case.
  if (!WriteFileAtomically(TradeHistoryPath(diaryFolder), bytes).empty())
    return UserMessage{kRewriteFailed, kCaptionError};
  rows = std::move(kept);
  return std::nullopt;
}

}  // namespace

std::filesystem::path TradeHistoryPath(const std::filesystem::path& diaryFolder) {
  return FindCaseInsensitive(diaryFolder, kTradeHistoryFileName);
}

std::string HistoryWinRateText(const AccountStatistics& stats) {
  // The checks run in order, so a missing win rate shows "N/A" even when the win count is zero.
  if (!stats.hasWinRate) return "N/A";
  if (stats.winCount == 0) return "0%";
  return stats.WinRateText();
}

std::string HistoryRecordLine(const AccountStatistics& s, const std::string& dateText,
                              const LocalDateTime& t) {
  char ended[64];
  // The ended time, as year-month-day hour:minute with zero padding.
  std::snprintf(ended, sizeof ended, "%04d-%02d-%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                t.minute);
  // The order must match HistoryRow::fields and the export header, since both index the fields by
  // position.
  const std::string fields[] = {ended,
                                dateText,
                                IntText(s.lotsTraded),
                                HistoryWinRateText(s),
                                IntText(s.gross),
                                IntText(s.cost),
                                IntText(s.net),
                                s.AverageGrossText(),
                                s.AverageNetText(),
                                IntText(s.balanceShown)};
  std::string line;
  for (const std::string& f : fields) line += f + ",";
  return line + "\r\n";
}

std::optional<UserMessage> WriteHistoryRecord(const std::filesystem::path& diaryFolder,
                                              const AccountStatistics& stats,
                                              const std::string& dateText,
                                              const LocalDateTime& endedAt) {
  // A day with no lots traded writes nothing and returns no message.
  if (stats.lotsTraded == 0) return std::nullopt;
  std::error_code ec;
  // The error is ignored here; if the folder cannot be made, the append fails and reports it.
  std::filesystem::create_directories(diaryFolder, ec);
  const std::string line = Utf8ToCp950(HistoryRecordLine(stats, dateText, endedAt));
  if (AppendToFile(TradeHistoryPath(diaryFolder), line, "\r\n").empty()) return std::nullopt;
  return UserMessage{kAppendFailed, kCaptionError};
}

std::vector<HistoryRow> ReadTradeHistory(const std::filesystem::path& diaryFolder) {
  const std::filesystem::path path = TradeHistoryPath(diaryFolder);
  std::error_code ec;
  // A missing file is created empty in append mode, so the window opens on an empty list rather
  // than failing.
  if (!std::filesystem::exists(path, ec)) {
    std::filesystem::create_directories(diaryFolder, ec);
    std::ofstream(path, std::ios::binary | std::ios::app);
  }
  std::vector<HistoryRow> rows;
  // An unreadable file reads as empty and yields no rows.
  const std::string text = Cp950ToUtf8(ReadWholeFile(path).value_or(""));
  // A last line without its line end is what a failed append left: not a record.
  const std::string_view whole = text;
  // For "a,\r\nb" only "a," is parsed. An empty file has an empty tail and yields nothing.
  for (std::string_view line : SplitLines(whole.substr(0, whole.size() - TornTail(whole).size()))) {
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto parts = SplitFields(line, ',');
    HistoryRow row;
    // The number is the 1-based position at read time; rows are not renumbered after a deletion.
    row.number = std::to_string(rows.size() + 1);
    // Only the first ten parts are read. The empty part after the trailing comma is never reached.
    for (size_t k = 0; k < row.fields.size(); ++k) row.fields[k] = FieldAt(parts, k);
    rows.push_back(std::move(row));
  }
  return rows;
}

std::optional<UserMessage> DeleteSelectedHistory(Prompter& prompter,
                                                 const std::filesystem::path& diaryFolder,
                                                 std::vector<HistoryRow>& rows) {
  // Any answer but Yes leaves both the rows and the file unchanged.
  if (prompter.Ask("要刪除選取的紀錄嗎?", kCaptionWarning, PromptButtons::YesNo) !=
      PromptAnswer::Yes)
    return std::nullopt;
  std::vector<HistoryRow> kept;
  for (const HistoryRow& row : rows)
    if (!row.checked) kept.push_back(row);
  // A torn last line is not shown, so it cannot have been ticked: it stays.
  const std::string old = ReadWholeFile(TradeHistoryPath(diaryFolder)).value_or("");
  return Rewrite(diaryFolder, rows, std::move(kept), TornTail(old));
}

std::optional<UserMessage> DeleteAllHistory(Prompter& prompter,
                                            const std::filesystem::path& diaryFolder,
                                            std::vector<HistoryRow>& rows) {
  if (prompter.Ask("要刪除全部紀錄嗎?", kCaptionWarning, PromptButtons::YesNo) != PromptAnswer::Yes)
    return std::nullopt;
  // With no rows and no tail the file is truncated to empty, and a torn line goes with it.
  return Rewrite(diaryFolder, rows, {});
}

std::string HistoryExportText(const std::vector<HistoryRow>& rows) {
  std::string text =
      "訓練日期,復盤日期,交易口數,勝率,毛損益,交易成本,總損益,平均每口毛損,平均每口淨損,"
      "保證金餘額\r\n";
  for (const HistoryRow& row : rows) {
    for (size_t k = 0; k < row.fields.size(); ++k) {
      if (k > 0) text += ",";
      text += row.fields[k];
    }
    // Unlike the history file, export lines have no comma after the last field.
    text += "\r\n";
  }
  return text;
}

std::optional<UserMessage> ExportTradeHistory(const std::filesystem::path& path,
                                              const std::vector<HistoryRow>& rows) {
  // The export is converted to CP950 and written whole, or the message is returned.
  if (WriteFileAtomically(path, Utf8ToCp950(HistoryExportText(rows))).empty()) return std::nullopt;
  return UserMessage{kExportFileFailed, kCaptionError};
}

}  // namespace kestrel
