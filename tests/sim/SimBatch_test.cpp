// kestrel-sim --batch grading a folder of scripts over a folder of generated
// days: one row per pair, the same figures as the single runs, failures kept
// with their messages, each as its single run would end.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "BatchRun.h"
#include "DayFiles.h"
#include "MarketModel.h"
#include "SimProgram.h"
#include "TestDir.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::ReadFile;
using test::WriteFile;

// The value after "key," in a single run's export.
std::string ExportFigure(const std::vector<std::string>& lines, const std::string& key) {
  // Takes the first line whose text starts with key and a comma (rfind at position 0 tests the
  // prefix) and returns the rest: key "k" and line "k,12" give "12". If no line matches, it
  // records a non-fatal failure and returns "", so the compared row mismatches too.
  for (const std::string& l : lines)
    if (l.rfind(key + ",", 0) == 0) return l.substr(key.size() + 1);
  ADD_FAILURE() << "no line " << key;
  return "";
}

// A field is quoted only if it holds a comma, a quote or a newline, and inner quotes are doubled.
// An empty text stays empty rather than becoming "".
TEST(SimBatch, CsvFieldsAreQuotedOnlyWhenTheyMustBe) {
  const std::pair<const char*, const char*> cases[] = {
      {"plain.txt", "plain.txt"},
      {"", ""},
      {"a,b", "\"a,b\""},
      {"say \"hi\"", "\"say \"\"hi\"\"\""},
      {"two\nlines", "\"two\nlines\""},
  };
  // The input text is streamed so a failing case names itself.
  for (const auto& [text, field] : cases) EXPECT_EQ(sim::CsvField(text), field) << text;
}

TEST(SimBatch, GradesEveryScriptOnEveryDayAsTheSingleRunsDo) {
  const fs::path dir = test::FreshDir();
  const fs::path days = dir / "days", scripts = dir / "scripts";
  fs::create_directories(days);
  fs::create_directories(scripts);
  // The seed goes up per day: 21 for the 6th and 22 for the 7th, so the two days differ.
  int seed = 21;
  for (int d : {6, 7}) {
    daygen::MarketModel model(seed++);
    const daygen::GeneratedDay day = model.Generate({2013, 5, d}, daygen::Pattern::Random);
    std::map<std::string, std::string> members;
    for (const ArchiveMember& m : daygen::DayMembers(day)) members[m.name] = m.bytes;
    test::PackDay(dir, members, days / ("TICK_2013_05_0" + std::to_string(d) + ".zip"));
    // Only the first day has its book beside it.
    if (d == 6)
      WriteFile(days / ArchiveWriter::BookArchiveName(2013, 5, 6),
                ArchiveWriter::BookArchive(daygen::BookMembers(day)));
  }
  // This name fits the day pattern, so it counts as a third day, and every run on it fails.
  // notes.txt does not fit and is ignored, which is why there are 3 scripts by 3 days, 9 rows.
  WriteFile(days / "TICK_2013_05_08.zip", "not an archive");
  WriteFile(days / "notes.txt", "not a day");
  WriteFile(scripts / "a.txt", "09:00:00,market,buy,2\n10:00:00,market,sell,1\n");
  WriteFile(scripts / "b.txt", "09:00:00,market,buy,1\n09:30:00,limit,sell\n");
  // A name that needs quoting, and a refusal among orders that fill.
  WriteFile(scripts / "c, d.txt", "09:00:00,market,buy,100\n09:05:00,market,sell,1\n");
  fs::create_directories(dir / "data");
  // Batch and single runs share these options, so their figures can be compared.
  const std::vector<std::string> common = {"--data", (dir / "data").string(), "--speed", "32"};

  std::vector<std::string> args = {"--batch", scripts.string(), "--days", days.string(),
                                   "--jobs",  "2",              "--csv",  (dir / "out.csv").string()};
  args.insert(args.end(), common.begin(), common.end());
  // The failed runs are b.txt on 3 days plus a.txt and "c, d.txt" on the bad archive, 5 of 9, so
  // the exit status is 1. Rows go to --csv, so stdout stays empty.
  const test::ProgramRun batch = test::RunSim(dir, args);
  EXPECT_EQ(batch.status, 1) << "some runs failed";
  EXPECT_EQ(batch.out, "");
  // The progress line is rewritten in place with a carriage return, and its last state reads 9/9.
  EXPECT_NE(batch.err.find("\rkestrel-sim: 9/9 runs, 5 failed\n"), std::string::npos)
      << batch.err;
  EXPECT_NE(batch.err.find("kestrel-sim: 5 of 9 runs failed\n"), std::string::npos);
  const std::string csv = ReadFile(dir / "out.csv");
  const std::vector<std::string> rows = test::Lines(csv);
  // The header plus one row for each of the 9 pairs.
  ASSERT_EQ(rows.size(), 10u) << csv;
  EXPECT_EQ(rows[0], sim::kBatchHeader);

  // The file name with a comma appears quoted in its column.
  const std::string names[] = {"a.txt", "b.txt", "\"c, d.txt\""};
  const char* const dayNames[] = {"TICK_2013_05_06.zip", "TICK_2013_05_07.zip",
                                  "TICK_2013_05_08.zip"};
  for (size_t s = 0; s < 3; ++s) {
    for (size_t d = 0; d < 3; ++d) {
      // Rows run script by script, then day by day: script 2 on day 1 is row 1 + 2*3 + 1 = 8.
      const std::string& row = rows[1 + s * 3 + d];
      SCOPED_TRACE(row);
      const std::string lead = names[s] + "," + dayNames[d] + ",";
      ASSERT_EQ(row.rfind(lead, 0), 0u);
      // b.txt never parses and the third day is no archive, so only the other four pairs run.
      const bool shouldRun = s != 1 && d != 2;
      if (!shouldRun) {
        // A failed row leaves all five figure columns empty before its message column.
        EXPECT_EQ(row.rfind(lead + "failed,,,,,,", 0), 0u);
        EXPECT_NE(row.find("kestrel-sim: "), std::string::npos) << "the failure's message";
        if (s == 1) {
          EXPECT_NE(row.find("b.txt line 2: "), std::string::npos);
        }
        continue;
      }
      // The single run of the same pair prints the same figures.
      std::vector<std::string> single = {(days / dayNames[d]).string(), "--orders",
                                         (scripts / (s == 0 ? "a.txt" : "c, d.txt")).string()};
      // Only the 6th has a book file; the batch found it beside the archive, so the single run is
      // given it with --book.
      if (d == 0)
        single.insert(single.end(),
                      {"--book", (days / ArchiveWriter::BookArchiveName(2013, 5, 6)).string()});
      single.insert(single.end(), common.begin(), common.end());
      // The single run works in its own folder, apart from the batch.
      const test::ProgramRun one = test::RunSim(dir / "single", single);
      ASSERT_EQ(one.status, 0) << one.err;
      const std::vector<std::string> lines = test::Lines(one.out);
      // The five export figures are joined in the same order as the batch's figure columns.
      const std::string figures = ExportFigure(lines, "總損益") + "," +
                                  ExportFigure(lines, "交易口數") + "," +
                                  ExportFigure(lines, "勝率") + "," +
                                  ExportFigure(lines, "交易成本") + "," +
                                  ExportFigure(lines, "保證金餘額");
      // Trailing newlines are dropped before quoting, so a run's messages, such as c's refusal,
      // sit in one field of an ok row.
      std::string messages = one.err;
      while (!messages.empty() && messages.back() == '\n') messages.pop_back();
      EXPECT_EQ(row, lead + "ok," + figures + "," + sim::CsvField(messages));
      if (s == 2) {
        EXPECT_NE(messages.find("line 1: "), std::string::npos) << "the refusal";
      }
    }
  }

  // One job at a time, to standard output: the same rows.
  args = {"--batch", scripts.string(), "--days", days.string()};
  // Without --jobs and --csv the rows go to stdout and must match the parallel file byte for byte,
  // so row order does not depend on the number of jobs.
  args.insert(args.end(), common.begin(), common.end());
  const test::ProgramRun serial = test::RunSim(dir, args);
  EXPECT_EQ(serial.status, 1);
  EXPECT_EQ(serial.out, csv);
}

// The row a single run stands for: its figures, or "failed" and its
// messages, each line of them joined by " | ".
std::string RowOfSingleRun(const std::string& lead, const test::ProgramRun& one) {
  // Joins the non-empty stderr lines: "x\n\ny\n" gives "x | y".
  std::string messages;
  for (const std::string& line : test::Lines(one.err))
    if (!line.empty()) messages += (messages.empty() ? "" : " | ") + line;
  // Any non-zero exit gives a failed row with empty figure columns.
  if (one.status != 0) return lead + "failed,,,,,," + sim::CsvField(messages);
  const std::vector<std::string> lines = test::Lines(one.out);
  return lead + "ok," + ExportFigure(lines, "總損益") + "," + ExportFigure(lines, "交易口數") +
         "," + ExportFigure(lines, "勝率") + "," + ExportFigure(lines, "交易成本") + "," +
         ExportFigure(lines, "保證金餘額") + "," + sim::CsvField(messages);
}

// A batch loads each day once and hands its load's messages to every run on
// it; whatever ends a run first (its files, its script, the settings, the
// day's load, the speed) must read as in its single run.
TEST(SimBatch, FailuresReadAsInTheSingleRuns) {
  const fs::path dir = test::FreshDir();
  const fs::path days = dir / "days", scripts = dir / "scripts";
  fs::create_directories(days);
  fs::create_directories(scripts);
  // A good day with its book, a day that is no archive, and a good day with a
  // damaged book: it loads without the book and says so.
  daygen::MarketModel model(5);
  for (int d : {6, 8}) {
    const daygen::GeneratedDay day = model.Generate({2013, 5, d}, daygen::Pattern::Random);
    std::map<std::string, std::string> members;
    for (const ArchiveMember& m : daygen::DayMembers(day)) members[m.name] = m.bytes;
    test::PackDay(dir, members, days / ("TICK_2013_05_0" + std::to_string(d) + ".zip"));
    std::string book = ArchiveWriter::BookArchive(daygen::BookMembers(day));
    if (d == 8)
      for (size_t k = book.size() / 3; k < book.size() / 3 + 64; ++k) book[k] ^= 0x5a;
    WriteFile(days / ArchiveWriter::BookArchiveName(2013, 5, d), book);
  }
  WriteFile(days / "TICK_2013_05_07.zip", "not an archive");
  WriteFile(scripts / "bad.txt", "09:00:00,market,buy,1\n09:30:00,limit,sell\n");
  WriteFile(scripts / "good.txt", "09:00:00,market,buy,2\n10:00:00,market,sell,1\n");
  // RUN_SPEED=4 here lets the last case refuse --smooth, which runs at normal speed only.
  WriteFile(dir / "fast.ini", "[UI]\r\nRUN_SPEED=4\r\n");
  fs::create_directories(dir / "data");
  const std::string data = (dir / "data").string();

  // In each case every row is compared with its single run; only the first case lets any run
  // succeed.
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"the scripts and days as they are", {"--data", data, "--speed", "32"}},
      {"no settings file", {"--data", data, "--settings", (dir / "none.ini").string()}},
      {"no data folder", {"--data", (dir / "none").string(), "--speed", "32"}},
      {"smooth refused at the settings' speed",
       {"--data", data, "--settings", (dir / "fast.ini").string(), "--smooth"}},
  };
  const char* const scriptNames[] = {"bad.txt", "good.txt"};
  const char* const dayNames[] = {"TICK_2013_05_06.zip", "TICK_2013_05_07.zip",
                                  "TICK_2013_05_08.zip"};
  for (const auto& [name, common] : cases) {
    SCOPED_TRACE(name);
    std::vector<std::string> args = {"--batch",     scripts.string(), "--days",
                                     days.string(), "--jobs",         "2"};
    args.insert(args.end(), common.begin(), common.end());
    const test::ProgramRun batch = test::RunSim(dir, args);
    EXPECT_EQ(batch.status, 1);
    const std::vector<std::string> rows = test::Lines(batch.out);
    // The header plus 2 scripts by 3 days.
    ASSERT_EQ(rows.size(), 7u) << batch.out << batch.err;
    // This compares the pointers; it holds only for the first case's own entry.
    if (name == cases[0].first) {
      // Row 6 is good.txt on the 8th (1 + 1*3 + 2): it runs, yet carries the message from loading
      // the damaged book.
      EXPECT_NE(rows[6].find(",ok,"), std::string::npos) << rows[6];
      EXPECT_NE(rows[6].find("五檔資料錯誤"), std::string::npos) << "the load's message";
    }
    bool someRan = false;
    for (size_t s = 0; s < 2; ++s) {
      for (size_t d = 0; d < 3; ++d) {
        std::vector<std::string> single = {(days / dayNames[d]).string(), "--orders",
                                           (scripts / scriptNames[s]).string()};
        // The 7th has no book, so its single run gets no --book.
        if (d != 1) {
          const int dayOfMonth = d == 0 ? 6 : 8;
          single.insert(
              single.end(),
              {"--book", (days / ArchiveWriter::BookArchiveName(2013, 5, dayOfMonth)).string()});
        }
        single.insert(single.end(), common.begin(), common.end());
        const test::ProgramRun one = test::RunSim(dir / "single", single);
        // Records whether any single run exited 0, for the check after the loops.
        someRan = someRan || one.status == 0;
        const std::string lead = std::string(scriptNames[s]) + "," + dayNames[d] + ",";
        // Whichever cause ends a run first, the batch row must equal the row built from that
        // pair's single run.
        EXPECT_EQ(rows[1 + s * 3 + d], RowOfSingleRun(lead, one));
      }
    }
    // Only the good script on the good days gets through.
    EXPECT_EQ(someRan, name == cases[0].first);
  }
}

// Each case leaves nothing to grade: a missing scripts folder, a folder with no scripts, or a days
// folder with no TICK archive. Each must exit 1 with exactly one stderr line and no stdout.
TEST(SimBatch, NothingToGradeIsAFailure) {
  const fs::path dir = test::FreshDir();
  fs::create_directories(dir / "empty");
  fs::create_directories(dir / "scripts");
  // The third case uses this folder for both flags, so its scripts are found and the days check is
  // what fails.
  WriteFile(dir / "scripts" / "a.txt", "09:00:00,end\n");
  const std::pair<std::vector<std::string>, std::string> cases[] = {
      {{"--batch", (dir / "none").string(), "--days", (dir / "empty").string()},
       "kestrel-sim: no such folder: " + (dir / "none").string() + "\n"},
      {{"--batch", (dir / "empty").string(), "--days", (dir / "empty").string()},
       "kestrel-sim: no order scripts in " + (dir / "empty").string() + "\n"},
      {{"--batch", (dir / "scripts").string(), "--days", (dir / "scripts").string()},
       "kestrel-sim: no day archives (TICK_YYYY_MM_DD.zip) in " + (dir / "scripts").string() +
           "\n"},
  };
  for (const auto& [args, err] : cases) {
    const test::ProgramRun run = test::RunSim(dir, args);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.err, err);
    EXPECT_EQ(run.out, "");
  }
}

}  // namespace
}  // namespace kestrel
