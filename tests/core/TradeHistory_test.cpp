/*
 * Checks the trade-history and diary files end to end through a fixture that places market orders
 * and fills them at a set quote. Each day's closed statistics become one comma-separated line,
 * which is appended in CP950 to a history file inside the diary folder. A last line with no line
 * break is hidden from the reader and ended before the next append. Deletion and export go through
 * prompts and rows that the caller keeps. Failed writes are driven with a cap on file size, and
 * each must leave the old file byte for byte and return a message instead of throwing.
 */
#include "trading/TradeHistory.h"

#include <gtest/gtest.h>

#include <functional>

#include "TestDir.h"
#include "TradeFixture.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "trading/TradeDiary.h"

namespace kestrel {
namespace {

using test::FileSizeCap;
using test::FreshDir;
using test::ReadFile;
using test::TradeFixture;
using test::WriteFile;

class TradeHistory : public TradeFixture {
 protected:
  // Sets bid, ask and last to one price and fills a market order there, so each deal is one lot
  // traded at exactly that price.
  void Deal(int32_t side, int32_t price) {
    SetQuote(price, price, price);
    Market(side);
    MatchAtQuote(ctx, "10:00:00");
  }
  // Reads the fixture's account and open state afresh, so it reflects every Deal made so far.
  AccountStatistics Stats() { return ComputeAccountStatistics(account, state); }

  // This end time appears as the first field of every expected line.
  const LocalDateTime ended{2024, 5, 2, 21, 7};
};

TEST_F(TradeHistory, RecordLineAndItsWinRate) {
  struct Case {
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> deals;  // side, price
    const char* line;
  };
  // For a winning close, gross 2000 over two lots gives 1000 each, net 2000 - 464 = 1536 gives
  // 768, and the balance is 100000 + 1536. For an open lot only, the cost 232 is the whole loss
  // and the win rate has no closes to count.
  const Case cases[] = {
      {"one winning close",
       {{1, 8000}, {2, 8010}},
       "2024-05-02 21:07,2024-03-15,2,100.0%,2000,464,1536,1000,768,101536,\r\n"},
      // Tax at 7990 is 31; the average -1231.5 shows rounded to even.
      {"only losing closes",
       {{1, 8000}, {2, 7990}},
       "2024-05-02 21:07,2024-03-15,2,0%,-2000,463,-2463,-1000,-1232,97537,\r\n"},
      {"only an open lot",
       {{1, 8000}},
       "2024-05-02 21:07,2024-03-15,1,N/A,0,232,-232,0,-232,99768,\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Both the positions and the account totals are reset, so each case starts from an untouched
    // 100000 balance.
    state = {};
    account.realisedPnl = account.totalCost = account.winCount = account.lossCount = 0;
    for (const auto& [side, price] : c.deals) Deal(side, price);
    EXPECT_EQ(HistoryRecordLine(Stats(), "2024-03-15", ended), c.line);
  }
}

TEST_F(TradeHistory, AppendsOneLinePerEndedDayWithDeals) {
  const auto diary = FreshDir() / "Diary";
  // With no deals the write succeeds but creates nothing, not even the file.
  EXPECT_EQ(WriteHistoryRecord(diary, Stats(), "2024-03-15", ended), std::nullopt);
  EXPECT_FALSE(std::filesystem::exists(diary / kTradeHistoryFileName));

  Deal(1, 8000);
  Deal(2, 8010);
  // Two writes for the same day both append: nothing stops a day from being recorded twice.
  ASSERT_EQ(WriteHistoryRecord(diary, Stats(), "2024-03-15", ended), std::nullopt);
  ASSERT_EQ(WriteHistoryRecord(diary, Stats(), "2024-03-15", ended), std::nullopt);
  const std::string line = HistoryRecordLine(Stats(), "2024-03-15", ended);
  // The file holds CP950 bytes, but HistoryRecordLine builds UTF-8, so the comparison needs the
  // conversion.
  EXPECT_EQ(ReadFile(diary / kTradeHistoryFileName), Utf8ToCp950(line + line));

  // Rows are numbered from 1 in file order, and fields[0] is the end time, so the review date is
  // fields[1] and the balance is fields[9].
  const std::vector<HistoryRow> rows = ReadTradeHistory(diary);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[1].number, "2");
  EXPECT_EQ(rows[1].fields[1], "2024-03-15");
  EXPECT_EQ(rows[1].fields[3], "100.0%");
  EXPECT_EQ(rows[1].fields[9], "101536");
}

TEST_F(TradeHistory, AFailedAppendLeavesTheFileAsItWasAndSaysSo) {
  Deal(1, 8000);
  Deal(2, 8010);
  const std::string old = Utf8ToCp950(HistoryRecordLine(Stats(), "2024-03-14", ended));
  struct Case {
    const char* name;
    bool historyIsAFolder;  // cannot be opened at all
    std::string file;
    // The cap is the file's present size plus this, so 0 lets the file grow by no byte at all.
    rlim_t roomLeft;  // bytes the file may still grow by
  };
  const Case cases[] = {
      {"disk full in the middle of the line", false, old, 10},
      {"disk full before the line", false, old, 0},
      {"disk full after ending a torn line", false, old + "2024-05", 2},
      {"file cannot be opened", true, "", 1 << 20},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto diary = FreshDir() / "Diary";
    std::filesystem::create_directories(diary);
    const auto history = diary / kTradeHistoryFileName;
    if (c.historyIsAFolder)
      std::filesystem::create_directories(history);
    else
      WriteFile(history, c.file);

    std::optional<UserMessage> failed;
    {
      // The cap lives only in this block, so reading the file back afterwards is not limited.
      FileSizeCap cap(c.file.size() + c.roomLeft);
      failed = WriteHistoryRecord(diary, Stats(), "2024-03-15", ended);
    }
    ASSERT_TRUE(failed.has_value());
    EXPECT_EQ(failed->caption, "錯誤");
    // The text must name the history file, so the user can tell which file failed.
    EXPECT_NE(failed->text.find("歷史交易記錄檔"), std::string::npos) << failed->text;
    if (!c.historyIsAFolder) {
      EXPECT_EQ(ReadFile(history), c.file);
    }
  }
}

// Builds one whole row ending in CRLF. n must be a single digit, since it is pasted after a fixed
// "0" and "1".
std::string HistoryLine(int n) {
  return "2024-05-0" + std::to_string(n) + " 10:00,2024-03-1" + std::to_string(n) +
         ",2,N/A,0,0,0,0,0,100000,\r\n";
}

TEST(TradeHistoryFile, ReadingCreatesTheFileAndToleratesShortLines) {
  const auto diary = FreshDir() / "Diary";
  EXPECT_TRUE(ReadTradeHistory(diary).empty());
  // Reading a missing file creates it, and the folder as well, before returning no rows.
  EXPECT_TRUE(std::filesystem::exists(diary / kTradeHistoryFileName));

  // The first line has only two fields and the second ends in LF alone; both are still read, and
  // absent fields come back empty.
  WriteFile(diary / kTradeHistoryFileName, "2024-05-01 10:00,2024-03-11\r\nlast,line\n");
  const auto rows = ReadTradeHistory(diary);
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0].fields[1], "2024-03-11");
  EXPECT_EQ(rows[0].fields[9], "");
  EXPECT_EQ(rows[1].fields[1], "line");
}

TEST_F(TradeHistory, ATornLastLineIsHiddenAndEndedBeforeTheNextRecord) {
  Deal(1, 8000);
  Deal(2, 8010);
  const std::string record = Utf8ToCp950(HistoryRecordLine(Stats(), "2024-03-15", ended));
  const std::string whole = HistoryLine(1);
  struct Case {
    const char* name;
    std::string file;
    size_t rowsShown;
    std::string afterAppend;
  };
  const Case cases[] = {
      {"torn in the middle", whole + "2024-05-02 10:00,2024-0", 1,
       whole + "2024-05-02 10:00,2024-0\r\n" + record},
      {"torn between CR and LF", whole + HistoryLine(2).substr(0, HistoryLine(2).size() - 1), 1,
       whole + HistoryLine(2) + record},
      {"whole lines", whole, 1, whole + record},
      {"empty", "", 0, record},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const auto diary = FreshDir() / "Diary";
    std::filesystem::create_directories(diary);
    WriteFile(diary / kTradeHistoryFileName, c.file);
    const std::vector<HistoryRow> before = ReadTradeHistory(diary);
    ASSERT_EQ(before.size(), c.rowsShown);
    // When a row is shown, it is always the whole first line.
    if (!before.empty()) {
      EXPECT_EQ(before[0].fields[1], "2024-03-11");
    }

    ASSERT_EQ(WriteHistoryRecord(diary, Stats(), "2024-03-15", ended), std::nullopt);
    EXPECT_EQ(ReadFile(diary / kTradeHistoryFileName), c.afterAppend);
    const std::vector<HistoryRow> after = ReadTradeHistory(diary);
    ASSERT_FALSE(after.empty());
    EXPECT_EQ(after.back().fields[1], "2024-03-15");
    EXPECT_EQ(after.back().fields[9], "101536");
  }
}

TEST(TradeHistoryFile, DeletingTicksKeepsATornLastLineHidden) {
  const auto diary = FreshDir() / "Diary";
  std::filesystem::create_directories(diary);
  const std::string torn = "2024-05-09 10:00,2024-0";
  WriteFile(diary / kTradeHistoryFileName, HistoryLine(1) + HistoryLine(2) + torn);
  std::vector<HistoryRow> rows = ReadTradeHistory(diary);
  ASSERT_EQ(rows.size(), 2u);
  // Row numbers 1 and 2 are the whole lines; the torn tail has no row and so can never be ticked.
  rows[0].checked = true;
  ScriptedPrompter yes;
  yes.answers = {PromptAnswer::Yes};
  EXPECT_FALSE(DeleteSelectedHistory(yes, diary, rows).has_value());
  // The rewrite copies the torn tail byte for byte without ending it, so it stays hidden.
  EXPECT_EQ(ReadFile(diary / kTradeHistoryFileName), HistoryLine(2) + torn);
  EXPECT_EQ(ReadTradeHistory(diary).size(), 1u);
}

TEST(TradeHistoryFile, DeletingTickedRowsRewritesTheRest) {
  const auto diary = FreshDir() / "Diary";
  std::filesystem::create_directories(diary);
  std::string text;
  for (int n = 1; n <= 5; ++n) text += HistoryLine(n);
  WriteFile(diary / kTradeHistoryFileName, text);
  std::vector<HistoryRow> rows = ReadTradeHistory(diary);
  ASSERT_EQ(rows.size(), 5u);
  rows[1].checked = rows[2].checked = true;

  ScriptedPrompter no;
  no.answers = {PromptAnswer::No};
  // A No answer returns no message and changes neither the rows nor the file.
  EXPECT_FALSE(DeleteSelectedHistory(no, diary, rows).has_value());
  EXPECT_EQ(rows.size(), 5u);
  EXPECT_EQ(ReadFile(diary / kTradeHistoryFileName), text);

  ScriptedPrompter yes;
  yes.answers = {PromptAnswer::Yes};
  EXPECT_FALSE(DeleteSelectedHistory(yes, diary, rows).has_value());
  EXPECT_EQ(yes.shown.at(0).text, "要刪除選取的紀錄嗎?");
  EXPECT_EQ(yes.shown.at(0).caption, "警告");
  // Rows 2 and 3 are removed from the file, and the rest keep their order.
  EXPECT_EQ(ReadFile(diary / kTradeHistoryFileName),
            HistoryLine(1) + HistoryLine(4) + HistoryLine(5));
  // Shown numbers stay until the window opens again.
  ASSERT_EQ(rows.size(), 3u);
  // The row that was number 4 keeps its number, so numbers no longer run 1, 2, 3.
  EXPECT_EQ(rows[1].number, "4");

  // The export adds a header, drops the line's trailing comma and keeps CRLF breaks.
  EXPECT_EQ(HistoryExportText(rows),
            "訓練日期,復盤日期,交易口數,勝率,毛損益,交易成本,總損益,平均每口毛損,平均每口淨損,"
            "保證金餘額\r\n"
            "2024-05-01 10:00,2024-03-11,2,N/A,0,0,0,0,0,100000\r\n"
            "2024-05-04 10:00,2024-03-14,2,N/A,0,0,0,0,0,100000\r\n"
            "2024-05-05 10:00,2024-03-15,2,N/A,0,0,0,0,0,100000\r\n");
  const auto exported = diary / kHistoryExportName;
  EXPECT_FALSE(ExportTradeHistory(exported, rows).has_value());
  EXPECT_EQ(ReadFile(exported), Utf8ToCp950(HistoryExportText(rows)));
  // The export does not create missing folders; a path under an absent folder gives a message.
  EXPECT_TRUE(ExportTradeHistory(diary / "none" / kHistoryExportName, rows).has_value());

  ScriptedPrompter all;
  all.answers = {PromptAnswer::Yes};
  EXPECT_FALSE(DeleteAllHistory(all, diary, rows).has_value());
  EXPECT_EQ(all.shown.at(0).text, "要刪除全部紀錄嗎?");
  // Deleting all empties both the caller's rows and the file, and leaves the file in place.
  EXPECT_TRUE(rows.empty());
  EXPECT_EQ(ReadFile(diary / kTradeHistoryFileName), "");
}

TEST(TradeDiary, TwoLinesRoundTripAndThePlaceholder) {
  const auto diary = FreshDir() / "Diary";
  // A missing diary comes back as the placeholder text, and loading creates the folder.
  EXPECT_EQ(LoadDiary(diary, "2024-03-15"), "在此加入日誌並儲存");
  EXPECT_TRUE(std::filesystem::is_directory(diary));

  struct Case {
    const char* name;
    std::string edit;
    std::string file;
    std::string reloaded;
  };
  const Case cases[] = {
      {"edit with CR LF breaks", "第一行\r\n第二行", "第一行\r\r\n第二行", "第一行\r\n第二行\n"},
      {"edit with LF breaks", "第一行\n第二行\n", "第一行\r\n第二行\r\n", "第一行\n第二行\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A successful save also returns a message, the success notice with its caption.
    EXPECT_EQ(SaveDiary(diary, "2024-03-15", c.edit), (UserMessage{"成功儲存", "Kestrel"}));
    EXPECT_EQ(ReadFile(diary / "2024-03-15.DAT"), Utf8ToCp950(c.file));
    EXPECT_EQ(LoadDiary(diary, "2024-03-15"), c.reloaded);
  }
}

// Every rewrite goes through a file beside the old one, so a disk that fills
// up halfway leaves the old file whole (and the list as the file has it).
TEST(TradeRecordFiles, AFullDiskLeavesTheOldFileWhole) {
  // The three files start with known bytes, so a failed write can be compared against them.
  const auto diary = FreshDir() / "Diary";
  std::filesystem::create_directories(diary);
  std::string history;
  for (int n = 1; n <= 5; ++n) history += HistoryLine(n);
  const std::string diaryText = Utf8ToCp950("舊的日誌\r\n");
  const std::string export_ = "an earlier export\r\n";
  WriteFile(diary / kTradeHistoryFileName, history);
  WriteFile(diary / "2024-03-15.DAT", diaryText);
  WriteFile(diary / kHistoryExportName, export_);

  std::vector<HistoryRow> rows = ReadTradeHistory(diary);
  ASSERT_EQ(rows.size(), 5u);
  // Ticking row 2 means a delete that succeeds would shrink rows to four.
  rows[1].checked = true;
  ScriptedPrompter yes;
  yes.answers = {PromptAnswer::Yes};

  struct Case {
    const char* name;
    std::function<std::optional<UserMessage>()> write;
    std::filesystem::path file;
    std::string old;
    const char* message;  // a prefix of it
  };
  // The message field is checked only as a prefix, since a failure text may go on after it.
  const Case cases[] = {
      {"刪除選取", [&] { return DeleteSelectedHistory(yes, diary, rows); },
       diary / kTradeHistoryFileName, history, "無法寫入歷史交易記錄檔"},
      {"儲存日誌",
       [&] {
         // SaveDiary returns a message on success too, so it is wrapped to fit the callback's
         // type.
         return std::optional<UserMessage>(
             SaveDiary(diary, "2024-03-15", "新的日誌，比舊的長得多\n第二行\n"));
       },
       diary / "2024-03-15.DAT", diaryText, "無法儲存檔案請回報該問題"},
      {"匯出記錄", [&] { return ExportTradeHistory(diary / kHistoryExportName, rows); },
       diary / kHistoryExportName, export_, kExportFileFailed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::optional<UserMessage> result;
    {
      // No rewrite here fits in 8 bytes, so each one fails part-way through writing.
      FileSizeCap cap(8);
      result = c.write();
    }
    ASSERT_TRUE(result.has_value());
    // rfind from position 0 can match only at the start, so this tests that the text begins with
    // the prefix.
    EXPECT_EQ(result->text.rfind(c.message, 0), 0u) << result->text;
    EXPECT_EQ(ReadFile(c.file), c.old);
    // Exactly three entries (history, diary and export) means the write left no extra file in the
    // folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(diary),
                            std::filesystem::directory_iterator()),
              3)
        << "a temporary file was left behind";
  }
  // After the failed delete, the rows still match the file that was kept.
  EXPECT_EQ(rows.size(), 5u);
}

TEST(TradeDiary, SaveFailureIsReported) {
  const auto dir = FreshDir();
  // A plain file where the folder should be stops the save before any diary file can be written.
  WriteFile(dir / "Diary", "a file where the folder should be");
  EXPECT_EQ(SaveDiary(dir / "Diary", "2024-03-15", "text"),
            (UserMessage{"無法儲存檔案請回報該問題", "Kestrel"}));
}

}  // namespace
}  // namespace kestrel
