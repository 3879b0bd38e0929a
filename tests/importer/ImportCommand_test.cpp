// kestrel-daygen import run as a user runs it: what it writes into a data
// folder, where each day's reference and day bars come from, and that a fault
// leaves the folder as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "DayImport.h"
#include "DayPacking.h"
#include "PublicFiles.h"
#include "SimProgram.h"
#include "TestDir.h"

namespace kestrel::daygen {
namespace {

namespace fs = std::filesystem;
using test::FixtureTrade;
using test::ReadFile;
using test::TradeDownload;

// Writes a file, making its folder first.
void WriteFile(const fs::path& path, const std::string& bytes) {
  // create_directories does nothing if the folder already exists, so several files can go into one
  // folder.
  fs::create_directories(path.parent_path());
  test::WriteFile(path, bytes);
}

// Every file below a folder with its bytes.
std::map<std::string, std::string> Tree(const fs::path& root) {
  // Keyed by relative path in a sorted map, so two trees compare with ==; only regular files
  // count, so an empty folder such as DB never shows up here.
  std::map<std::string, std::string> files;
  for (const auto& e : fs::recursive_directory_iterator(root))
    if (e.is_regular_file()) files[fs::relative(e.path(), root).string()] = ReadFile(e.path());
  return files;
}

// Runs the daygen program with the "import" subcommand placed before the given arguments.
test::ProgramRun Daygen(const fs::path& dir, const std::vector<std::string>& args) {
  std::vector<std::string> all = {"import"};
  all.insert(all.end(), args.begin(), args.end());
  return test::RunProgram(dir, KESTREL_DAYGEN, all);
}

// A data folder that already offers 2021-08-05 as a generated day (with its
// book) and another day.
void StoredFolder(const fs::path& out) {
  // Two catalogue rows; the second, 2021/08/05, is the generated day that the first test's import
  // replaces, and the first stays as history.
  WriteFile(out / "catalogue.txt",
            "2021/08/04,17000,17100,16950,17080,90000,80,150,1,0\n"
            "2021/08/05,17080,17120,17000,17010,80000,-70,120,2,0\n");
  WriteFile(out / "DATA/TICK_2021_08_05.zip", "generated day");
  WriteFile(out / "DATA/K_2021_08_05.zip", "generated K-lines");
  WriteFile(out / "TICKDATA/TICK_110_08_05.zip", "generated book");
  WriteFile(out / "TREND/2021_08_05.txt", "0846,17080,100\n");
  fs::create_directories(out / "DB");
}

// Trade time hhmmss, price, quantity. The import counts half of each quantity as lots: 40+4+2+6 =
// 52 gives the 26 lots of the report, and the rows of FTX.DAT carry 20, 2, 1 and 3.
const std::vector<FixtureTrade> kMorning = {
    {"084500", 17100, 40}, {"084501", 17102, 4}, {"090000", 17098, 2}, {"134500", 17110, 6}};

// Imports one day over a stored generated day, then checks the report, the catalogue, the minute
// trend, the unpacked archive, how the training notes fare on a first and a second import, and
// that the result replays in the simulator.
TEST(ImportCommand, ADayReplacesTheStoredOneAndItsBook) {
  const fs::path dir = test::FreshDir();
  const fs::path out = dir / "data";
  StoredFolder(out);
  // The generated day is a training day; its notes were written for its own trades.
  WriteFile(out / "training.txt",
            "# date,notes,description\n2021/08/04,TRAIN_2021_08_04.txt,開高走高\n"
            "2021/08/05,TRAIN_2021_08_05.txt,尾盤急殺\n");
  WriteFile(out / "DB/TRAIN_2021_08_04.txt", "[#] 090000\r\nnote\r\n[#END]\r\n");
  WriteFile(out / "DB/TRAIN_2021_08_05.txt", "[#] 090000\r\nnote\r\n[#END]\r\n");
  WriteFile(dir / "futures_2021_08_05.zip", TradeDownload(20210805, "202108", kMorning));
  // The reference is given on the command line, so the report says "(given)" and OPEN.DAT carries
  // it as the FUTURES line.
  const std::vector<std::string> args = {"--futures",   (dir / "futures_2021_08_05.zip").string(),
                                         "--reference", "17090",
                                         "--out",       out.string()};

  test::ProgramRun run = Daygen(dir, args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  // The size in the archive message is read from the written file, so the expectation does not
  // depend on how well the archive compresses.
  EXPECT_EQ(run.out,
            "2021-08-05: TX 202108, 4 trades, 26 lots, 08:45:00-13:45:00, reference 17090 (given)\n"
            "2021-08-05: no index file: the index, sector and spread panes have no data\n"
            "2021-08-05: the day archive has only " +
                std::to_string(fs::file_size(out / "DATA/TICK_2021_08_05.zip")) +
                " bytes; the trainer's download takes one under 50000 bytes for a missing day "
                "(open it as a file instead)\n"
                "2021-08-05: the training notes TRAIN_2021_08_05.txt of the generated day it "
                "replaces are removed with it\n"
                "imported 1 day into " +
                out.string() + "\n");

  auto files = Tree(out);
  // Checked after the import: the stored book file for the day is gone.
  EXPECT_FALSE(files.count("TICKDATA/TICK_110_08_05.zip"))
      << "the generated book would replace the trades";
  // Only the 2021/08/05 line leaves training.txt; the header and the 2021/08/04 line stay, and so
  // do that day's notes.
  EXPECT_EQ(files.at("training.txt"),
            "# date,notes,description\n2021/08/04,TRAIN_2021_08_04.txt,開高走高\n");
  EXPECT_FALSE(files.count("DB/TRAIN_2021_08_05.txt"));
  EXPECT_TRUE(files.count("DB/TRAIN_2021_08_04.txt"));
  EXPECT_NE(files.at("DATA/TICK_2021_08_05.zip"), "generated day");
  EXPECT_NE(files.at("DATA/K_2021_08_05.zip"), "generated K-lines");
  // Close 17110 against 17090: +20; range 10; the day rose from its open.
  EXPECT_EQ(files.at("catalogue.txt"),
            "2021/08/04,17000,17100,16950,17080,90000,80,150,1,0\n"
            "2021/08/05,17100,17110,17098,17110,26,20,12,1,7\n");
  // Both trades of 08:45 land in the bar labelled 0846, with the last price 17102 and 20+2 = 22
  // lots; 09:00:00 goes to 0901, while the closing trade at 13:45:00 stays in 1345.
  EXPECT_EQ(files.at("TREND/2021_08_05.txt"), "0846,17102,22\n0901,17098,1\n1345,17110,3\n");
  // rfind with position 0 tests for a prefix: no entry of the data folder may start with ".import"
  // once the run ends.
  for (const auto& e : fs::directory_iterator(out))
    EXPECT_NE(e.path().filename().string().rfind(".import", 0), 0u)
        << "the temporary folder is gone";

  // An empty string means the archive unpacked.
  ASSERT_EQ(UnpackDayArchive(out / "DATA/TICK_2021_08_05.zip", dir / "plain"), "");
  // Each row holds the time with two extra digits, two prices one point apart that bracket the
  // trade, the trade price and its lots; the simulator at the end buys at 17102 from the second
  // row and sells at 17109 from the last.
  EXPECT_EQ(ReadFile(dir / "plain/FTX.DAT"),
            "08450000,17099,17100,17100,20\r\n08450100,17101,17102,17102,2\r\n"
            "09000000,17098,17099,17098,1\r\n13450000,17109,17110,17110,3\r\n");
  // Only the futures reference is known; the other three lines hold 0.00 because no index or other
  // file was imported.
  EXPECT_EQ(ReadFile(dir / "plain/OPEN.DAT"),
            "INDEX,0.00\r\nFUTURES,17090\r\nELECTRONIC,0.00\r\nFINANCIAL,0.00\r\n");
  // The stored catalogue's day before is the day bar history.
  EXPECT_EQ(ReadFile(dir / "plain/DAYK.DAT"),
            "20210804,17000,17100,16950,17080,90000\r\n20210805,17100,17110,17098,17110,26\r\n");
  // No stock statistics were imported, so these files are present but empty, while TXE.DAT is not
  // written at all.
  EXPECT_EQ(ReadFile(dir / "plain/StockPrice.Dat"), "");
  EXPECT_EQ(ReadFile(dir / "plain/TX.DAT"), "");
  EXPECT_FALSE(fs::exists(dir / "plain/TXE.DAT"));

  // Notes an instructor writes for the imported day stay when it is imported again.
  WriteFile(out / "training.txt", "2021/08/05,TRAIN_2021_08_05.txt,開高走低\n");
  // The notes file is restored for the day, and the same arguments import it a second time.
  WriteFile(out / "DB/TRAIN_2021_08_05.txt", "[#] 090000\r\nnote\r\n[#END]\r\n");
  // This time the stored day is itself an import, so the run reports that the notes are kept
  // instead of removing them.
  run = Daygen(dir, args);
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("\n2021-08-05: keeps its training notes TRAIN_2021_08_05.txt\n"),
            std::string::npos)
      << run.out;
  files = Tree(out);
  EXPECT_EQ(files.at("training.txt"), "2021/08/05,TRAIN_2021_08_05.txt,開高走低\n");
  EXPECT_TRUE(files.count("DB/TRAIN_2021_08_05.txt"));

  // Without stocks and without an index the day still replays to its end.
  WriteFile(dir / "orders.txt", "08:50:00,market,buy,1\n");
  // Replays the imported archive in the simulator at speed 32 with one market buy at 08:50:00; a
  // zero status shows the day replays without stock or index data.
  const test::ProgramRun sim =
      test::RunProgram(dir, KESTREL_SIM,
                       {(out / "DATA/TICK_2021_08_05.zip").string(), "--speed", "32", "--orders",
                        (dir / "orders.txt").string()});
  ASSERT_EQ(sim.status, 0) << sim.err;
  EXPECT_EQ(sim.err, "");
  // Bought at the ask of 08:45:01, settled at the close's bid.
  EXPECT_NE(sim.out.find(",買進,市價,17102,1,"), std::string::npos) << sim.out;
  EXPECT_NE(sim.out.find(",賣出,市價,17109,1,"), std::string::npos) << sim.out;
}

// Each case sets up a fresh stored folder, runs an import that must fail with exit status 1 and a
// given message on standard error, and checks that the data folder is left as it was.
TEST(ImportCommand, AFaultLeavesTheDataFolderAsItWas) {
  const fs::path dir = test::FreshDir();
  const std::string good = TradeDownload(20210805, "202108", kMorning);
  // An index file whose title line names 2021-08-04, one day before the trades it is paired with
  // in the second case.
  const std::string index = test::Cp950Lines({test::QuotedCells({"110年08月04日 每5秒指數統計"}),
                                              test::QuotedCells({"時間", "發行量加權股價指數"}),
                                              test::QuotedCells({"09:00:00", "17,000.00"}),
                                              test::QuotedCells({"09:00:05", "17,001.00"})});
  // One failing import: the input files, its arguments and the message expected after the
  // program's name.
  const struct {
    const char* label;
    std::map<std::string, std::string> files;  // written into the case's folder "in"
    std::vector<std::string> args;             // "IN/" stands for that folder
    std::string message;
  } cases[] = {
      {"a holiday's page among the days",
       {{"futures_2021_08_05.zip", good},
        {"futures_2021_08_06.zip", "<html><body>holiday</body></html>"}},
       {"--futures-dir", "IN/"},
       "IN/futures_2021_08_06.zip: a web page, not a data file: the exchanges answer a page for a "
       "day "
       "without trading (a holiday), or the download failed"},
      {"an index file of another date",
       {{"futures_2021_08_05.zip", good}, {"index.csv", index}},
       {"--futures", "IN/futures_2021_08_05.zip", "--index", "IN/index.csv"},
       "IN/index.csv: the index file of 2021-08-04, but the trades are of 2021-08-05: a file of "
       "another date"},
      {"the same day twice",
       {{"futures_2021_08_05.zip", good}, {"saved again.zip", good}},
       {"--futures-dir", "IN/"},
       "IN/saved again.zip:futures_2021_08_05.csv: trades of 2021-08-05 again, after "
       "IN/futures_2021_08_05.zip:futures_2021_08_05.csv"},
      {"an unknown file in the folder",
       {{"futures_2021_08_05.zip", good},
        {"notes.txt",
         "these are my notes about the days I downloaded\r\nand what I saw in them\r\n"}},
       {"--futures-dir", "IN/"},
       "IN/notes.txt: not a file the import reads: expected the futures exchange's daily trade or "
       "daily history file, or the stock exchange's index or order statistics file"},
      {"a folder without trades",
       {{"index.csv", index}},
       {"--futures-dir", "IN/"},
       "no futures trade file in IN/: nothing to import"},
  };
  // Numbering the case folders 1, 2, … gives each case its own input and data folders.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path caseDir = dir / std::to_string(++n);
    const fs::path in = caseDir / "in", out = caseDir / "data";
    StoredFolder(out);
    for (const auto& [name, bytes] : c.files) WriteFile(in / name, bytes);
    const auto before = Tree(out);

    std::vector<std::string> args = c.args;
    // substr(3) drops the "IN/" prefix, so "IN/index.csv" becomes the path of index.csv in the
    // case's input folder.
    for (std::string& a : args)
      if (a.rfind("IN/", 0) == 0) a = (in / a.substr(3)).string();
    args.push_back("--out");
    args.push_back(out.string());
    const test::ProgramRun run = Daygen(caseDir, args);
    EXPECT_EQ(run.status, 1);
    std::string message = c.message;
    // Every "IN/" in the message is replaced, since the third case names two files.
    for (size_t at = message.find("IN/"); at != std::string::npos; at = message.find("IN/", at))
      message.replace(at, 3, in.string() + "/");
    EXPECT_EQ(run.err, "kestrel-daygen: " + message + "\n");
    // Tree compares contents, so any file that changed, appeared or vanished fails here.
    EXPECT_TRUE(Tree(out) == before) << "nothing stored changes";
    // Five entries: catalogue.txt, DATA, TICKDATA, TREND and the empty DB; this count also sees
    // folders, which Tree misses, such as a leftover temporary one.
    EXPECT_EQ(std::distance(fs::directory_iterator(out), {}), 5);
  }
}

// Two days imported from one folder with a daily history file; the reference and day bars of each
// come from what lies before it, and a lone day falls back to its opening price.
TEST(ImportCommand, ReferenceAndDayBarsComeFromTheDaysBefore) {
  const fs::path dir = test::FreshDir();
  const fs::path in = dir / "in", out = dir / "data";
  // Generated days of another year and of another price level the day before,
  // and the day before the daily history.
  WriteFile(out / "catalogue.txt",
            "2013/05/07,8000,8050,7990,8040,90000,40,60,1,0\n"
            "2021/07/29,8000,8050,7990,8040,90000,40,60,1,0\n"
            "2021/07/30,16900,17000,16850,16990,95000,-10,150,3,0\n");
  WriteFile(in / "futures_2021_08_03.zip",
            TradeDownload(20210803, "202108", {{"084500", 17050, 20}, {"100000", 17060, 2}}));
  WriteFile(in / "futures_2021_08_04.zip",
            TradeDownload(20210804, "202108", {{"084500", 17070, 20}, {"100000", 17040, 2}}));
  // Rows for 2021/08/02 of the 202108 contract in both sessions, and one 2021/08/03 row of another
  // contract, 202109, whose settlement 17001 is not used.
  WriteFile(in / "history.csv",
            test::Cp950Lines(
                {"交易日期,契約,到期月份(週別),開盤價,最高價,最低價,收盤價,成交量,結算價,交易時段",
                 "2021/08/02,TX,202108     ,17000,17080,16980,17030,88000,17035,一般",
                 "2021/08/02,TX,202108     ,17030,17040,17020,17025,9000,-,盤後",
                 "2021/08/03,TX,202109     ,17000,17080,16980,17030,100,17001,一般"}));

  std::vector<std::string> report;
  ImportRequest request;
  request.folder = in;
  request.out = out;
  // Import is called in-process; an empty string is success, and the report collects one line per
  // message.
  ASSERT_EQ(Import(request, &report), "");
  ASSERT_GE(report.size(), 2u);
  // 08-03 takes the 17035 settlement from the 202108 row of 08-02.
  EXPECT_EQ(report[0],
            "2021-08-03: TX 202108, 2 trades, 11 lots, 08:45:00-10:00:00, reference 17035 "
            "(settlement of 2021-08-02)");
  // report[2] is the second day's line; with no 202108 row for 08-03 in the history file, the
  // reference is that day's imported close, the 10:00:00 trade at 17060.
  EXPECT_EQ(report[2],
            "2021-08-04: TX 202108, 2 trades, 11 lots, 08:45:00-10:00:00, reference 17060 "
            "(close of 2021-08-03, no settlement in a daily history file)");

  // Traced: of the catalogue only 2021/07/30 appears, 2013/05/07 and 2021/07/29 do not; 08-02 is
  // the history file's first 202108 row; 08-03 is the imported day, open 17050, high and close
  // 17060, low 17050, 20+2 = 22 halved to 11 lots.
  ASSERT_EQ(UnpackDayArchive(out / "DATA/TICK_2021_08_04.zip", dir / "plain"), "");
  // The catalogue's generated days are no history; the daily file gives
  // 2 August, the import itself 3 August.
  EXPECT_EQ(ReadFile(dir / "plain/DAYK.DAT"),
            "20210730,16900,17000,16850,16990,95000\r\n"
            "20210802,17000,17080,16980,17030,88000\r\n"
            "20210803,17050,17060,17050,17060,11\r\n"
            "20210804,17070,17070,17040,17040,11\r\n");

  // Without any day before, the opening price.
  WriteFile(dir / "solo/futures_2021_09_01.zip",
            TradeDownload(20210901, "202109", {{"084500", 17300, 2}}));
  report.clear();
  // Cleared so the folder and data folder of the first part do not carry over.
  request = ImportRequest{};
  // One file named directly, with no folder, no daily history and nothing in the new data folder.
  request.files.futures = {dir / "solo/futures_2021_09_01.zip"};
  request.out = dir / "other";
  ASSERT_EQ(Import(request, &report), "");
  // The single trade of quantity 2 gives 1 lot, and its 17300 becomes the reference.
  EXPECT_EQ(report[0],
            "2021-09-01: TX 202109, 1 trades, 1 lots, 08:45:00-08:45:00, reference 17300 (the "
            "opening price: no daily history file and no day before)");
}

// Each case maps option names without their dashes to values; an empty error means the combination
// is accepted.
TEST(ImportCommand, OptionsAreChecked) {
  const struct {
    std::map<std::string, std::string> options;
    std::string error;
  } cases[] = {
      {{{"futures", "a.zip"}}, "missing --out"},
      {{{"out", "d"}}, "name the trades with either --futures FILE or --futures-dir DIR"},
      {{{"out", "d"}, {"futures", "a.zip"}, {"futures-dir", "x"}},
       "name the trades with either --futures FILE or --futures-dir DIR"},
      {{{"out", "d"}, {"futures-dir", "x"}, {"index", "i.csv"}},
       "--index and --stats belong to one day's --futures; with --futures-dir put the index and "
       "statistics files in the folder"},
      {{{"out", "d"}, {"futures-dir", "x"}, {"reference", "17000"}},
       "--reference is one day's price: use it with --futures"},
      {{{"out", "d"}, {"futures", "a.zip"}, {"reference", "17000.5"}},
       "bad --reference (a price in whole points): 17000.5"},
      {{{"out", "d"}, {"futures", "a.zip"}, {"reference", "0"}},
       "bad --reference (a price in whole points): 0"},
      {{{"out", "d"}, {"futures", "a.zip"}, {"month", "2021-08"}},
       "bad --month (YYYYMM, or YYYYMMWn for a weekly contract): 2021-08"},
      {{{"out", "d"}, {"futures", "a.zip"}, {"month", "202108W"}},
       "bad --month (YYYYMM, or YYYYMMWn for a weekly contract): 202108W"},
      {{{"out", "d"}, {"futures", "a.zip"}, {"month", "202107W4"}, {"reference", "17000"}}, ""},
      {{{"out", "d"}, {"futures-dir", "x"}, {"daily", "h.csv"}, {"month", "202108"}}, ""},
  };
  for (const auto& c : cases) {
    ImportRequest request;
    // ParseImportRequest returns the error text, which is empty on success.
    EXPECT_EQ(ParseImportRequest(c.options, &request), c.error);
  }
}

}  // namespace
}  // namespace kestrel::daygen
