// The day download with a scripted service: file name, archive, retry,
// K-line completion and book archive.
#include <gtest/gtest.h>

#include <algorithm>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "app/AppSettings.h"
#include "common/Prompter.h"
#include "online/DayDownload.h"
#include "online/ScriptedFetcher.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"
#include "tradingday/Scramble.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

// The first base answers the file-name and trading-day queries and serves the primary copies; the
// third is the mirror, which the archives, K-line files and book are first fetched from.
const ServiceBases kBases{"http://p", "http://s", "http://m"};
// The scripted fetcher answers only URLs it was given, so this must match the query exactly, built
// from the account set in SetUp (u1, pw) and the chosen date 2013/05/07.
const std::string kNameUrl = "http://p/net_GetFileName_Future.php?id=u1&pwd=pw&SelDate=2013/05/07";
// The trading-day query, with SelDays=15; the download checks the K-line history of each date in
// its comma-separated reply.
const std::string kDaysUrl =
    "http://p/net_GetFileDate_Future.php?id=u1&pwd=pw&SelDate=2013/05/07&SelDays=15";
// The archive name a good name query replies with; it is fetched under DATA/ and stored under this
// name in the cache.
const std::string kArchive = "TICK_2013_05_07.zip";

// Only the size of the body matters: the download keeps or replaces an archive copy by its size.
std::string Bytes(size_t size) {
  return std::string(size, 'z');
}

// History files are stored scrambled, so expected contents go through the same Scramble, applied
// in place to the copy taken by value.
std::string Scrambled(std::string plain) {
  Scramble(plain);
  return plain;
}

// The tag plus period in each file shows which archive a stored file came from; NOTES.DAT is not
// one of the three period files and must not reach the data folder.
std::string KLineZip(const std::string& tag) {
  return ArchiveWriter::KLineArchive({{"MIN1K.DAT", tag + "1"},
                                      {"MIN5K.DAT", tag + "5"},
                                      {"MIN30K.DAT", tag + "30"},
                                      {"NOTES.DAT", "ignored"}});
}

class DayDownloadTest : public ::testing::Test {
 protected:
  // Each test gets a fresh directory; the dereference relies on ChooseDay accepting 2013-05-07,
  // the date the URLs above carry.
  void SetUp() override {
    dir_ = FreshDir();
    account_.userId = "u1";
    account_.password = "pw";
    day_ = *ChooseDay(2013, 5, 7);
  }

  // realBook asks for the book archive; safe selects the longer waits around K-line archives. Only
  // the data folder is made by the tests, and only when they seed it.
  DownloadResult Run(bool realBook = true, bool safe = false) {
    const DownloadEnvironment env{fetcher_,       sleeper_,      kBases, account_,
                                  dir_ / "cache", dir_ / "data", safe,   realBook};
    return RunDayDownload(env, day_, view_);
  }

  // A reply of one date whose K-line archive is on the mirror.
  void ScriptGoodDay(size_t mirrorBytes = 60000) {
    // The mirror copy defaults to 60000 bytes, which is kept; a 10000-byte copy is replaced by the
    // primary's.
    fetcher_.On(kNameUrl, kArchive);
    fetcher_.On("http://m/DATA/" + kArchive, Bytes(mirrorBytes));
    // One date with a trailing comma: 2013/05/06, whose K-line archive is tagged "a".
    fetcher_.On(kDaysUrl, "2013/05/06,");
    fetcher_.On("http://m/DATA/K_2013_05_06.zip", KLineZip("a"));
  }

  fs::path Cache(const std::string& name) const { return dir_ / "cache" / name; }
  fs::path Data(const std::string& name) const { return dir_ / "data" / name; }

  fs::path dir_;
  ScriptedFetcher fetcher_;
  RecordingSleeper sleeper_;
  AccountState account_;
  ChosenDay day_;
  RecordingDownloadView view_;
};

// Archive name and label take the year in the Republic era: 2013 − 1911 = 102, giving
// TICK_102_05_06.zip.
TEST(ChosenDayTest, NamesComeFromTheDateInTheRepublicEra) {
  const ChosenDay day = *ChooseDay(2013, 5, 6);
  EXPECT_EQ(day.chosenDate, "2013/05/06");
  EXPECT_EQ(day.bookArchiveName, "TICK_102_05_06.zip");
  EXPECT_EQ(day.shortDayLabel, "102_05_06");
  // February 29 is refused in 2013 and accepted in the leap year 2012.
  EXPECT_FALSE(ChooseDay(2013, 2, 29));
  EXPECT_TRUE(ChooseDay(2012, 2, 29));

  // Only four-digit year, two-digit month and day, split by / or -, pass; a single digit, trailing
  // newline, path text, month 13, a letter or dots are refused.
  const struct {
    const char* text;
    bool ok;
  } texts[] = {{"2013/05/06", true},    {"2013-05-06", true},  {"2013/5/6", false},
               {"2013/05/06\n", false}, {"../../etc/", false}, {"2013/13/01", false},
               {"20a3/05/06", false},   {"2013.05.06", false}};
  for (const auto& t : texts) EXPECT_EQ(ChooseDayFromText(t.text).has_value(), t.ok) << t.text;
  // The separator is kept as given in chosenDate.
  EXPECT_EQ(ChooseDayFromText("2013-05-06")->chosenDate, "2013-05-06");
}

// Empty pieces are dropped and a last date without a comma is kept; the split checks no format, so
// "ERROR" comes back as one entry.
TEST(ChosenDayTest, TradingDaysSplitKeepsALastDateWithoutComma) {
  const struct {
    const char* reply;
    std::vector<std::string> days;
  } cases[] = {
      {"2013/05/02,2013/05/03,", {"2013/05/02", "2013/05/03"}},
      {"2013/05/02,2013/05/03", {"2013/05/02", "2013/05/03"}},
      {",,", {}},
      {"", {}},
      {"ERROR", {"ERROR"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitTradingDays(c.reply), c.days) << c.reply;
}

// Any reply that is not a well-formed archive name ends the download after this one request: the
// digits 0 to 5 map to their own messages, anything else is a bad reply.
TEST_F(DayDownloadTest, FileNameRepliesThatAreNoArchiveStopTheDownload) {
  const struct {
    std::optional<std::string> reply;  // nothing: the fetch fails
    const char* status;
  } cases[] = {
      {std::nullopt, kDownNoConnection},
      {"0", "無效的帳號密碼"},
      {"1", "尚未登入"},
      {"2", kDownNoData},
      {"3", "帳號密碼空白"},
      {"4", "日期空白"},
      {"5", "帳號無使用該日期的權限"},
      {"2\n", kDownBadReply},
      {"ERROR", kDownBadReply},
      {"../TICK_2013_05_07.zip", kDownBadReply},
      {"TICK_2013_05_0x.zip", kDownBadReply},
      {"TICK/2013_05_07.zip", kDownBadReply},
  };
  // fs::is_empty throws on a missing path, so each case also needs the download to have made the
  // cache folder.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply.value_or("<failure>"));
    fetcher_.Reset();
    view_.statuses.clear();
    if (c.reply) fetcher_.On(kNameUrl, *c.reply);
    const DownloadResult result = Run();
    EXPECT_FALSE(result.archiveDownloaded);
    EXPECT_EQ(view_.statuses, (std::vector<std::string>{kDownRequesting, c.status}));
    EXPECT_EQ(fetcher_.Urls().size(), 1u);
    EXPECT_TRUE(fs::is_empty(dir_ / "cache"));
  }
}

// This reply replaces the one-date reply: 05/03 has only its 5-minute file and is fetched but not
// scripted, 05/06 and 05/02 come from archives "a" and "b", 04/30 fails and bad-date is skipped.
TEST_F(DayDownloadTest, FullDownloadStoresArchiveHistoryAndBook) {
  ScriptGoodDay();
  fetcher_.On(kDaysUrl, "2013/05/03,2013/05/06,2013/04/30,bad-date,2013/05/02");
  fs::create_directories(dir_ / "data");
  WriteFile(Data("2013_05_03_MIN5K.DAT"), "kept");
  fetcher_.On("http://m/DATA/K_2013_05_02.zip", KLineZip("b"));  // the last date has no comma
  // 30000 bytes is above the 20000 a book needs.
  fetcher_.On("http://m/TICKDATA/TICK_102_05_07.zip", Bytes(30000));

  const DownloadResult result = Run();
  EXPECT_TRUE(result.archiveDownloaded);
  EXPECT_EQ(result.archiveToLoad, kArchive);
  EXPECT_TRUE(result.hasRealBook);
  EXPECT_FALSE(result.usePrimaryHost);
  EXPECT_EQ(view_.statuses,
            (std::vector<std::string>{kDownRequesting, kDownDownloading, kDownCompleting,
                                      kDownChecking, kDownKLinesDone, kDownLoading, kDownBook}));
  // The bar counts the five dates from 0.
  EXPECT_NE(std::find(view_.ranges.begin(), view_.ranges.end(), 4u), view_.ranges.end());

  // The whole buffer is stored: the body and its zero byte.
  EXPECT_EQ(ReadFile(Cache(kArchive)), Bytes(60000) + '\0');
  // Body plus the zero byte, as with the day archive.
  EXPECT_EQ(ReadFile(Cache("TICK_102_05_07.zip")).size(), 30001u);
  // Each K-line archive is removed from the cache once its files are written.
  for (const auto& [date, tag] : {std::pair{"2013_05_06", "a"}, std::pair{"2013_05_02", "b"}}) {
    EXPECT_EQ(ReadFile(Data(std::string(date) + "_MIN1K.DAT")), Scrambled(std::string(tag) + "1"));
    EXPECT_EQ(ReadFile(Data(std::string(date) + "_MIN5K.DAT")), Scrambled(std::string(tag) + "5"));
    EXPECT_EQ(ReadFile(Data(std::string(date) + "_MIN30K.DAT")),
              Scrambled(std::string(tag) + "30"));
    EXPECT_FALSE(fs::exists(Cache("K_" + std::string(date) + ".zip")));
  }
  // Only a 5-minute file does not make a day complete: its archive is asked for
  // (and here not found, so the file stays).
  EXPECT_EQ(ReadFile(Data("2013_05_03_MIN5K.DAT")), "kept");
  EXPECT_FALSE(fs::exists(Data("2013_05_06_NOTES.DAT")));
  EXPECT_EQ(fetcher_.CountStartingWith("http://m/DATA/K_2013_05_03"), 1);
  EXPECT_EQ(fetcher_.CountStartingWith("http://m/DATA/K_2013_04_30"), 1);  // failed, skipped
  EXPECT_EQ(fetcher_.CountStartingWith("http://p/"), 2);  // name and trading days only
  // 200 after the archive, 200 before the K-lines, 50 × 3 for each of two
  // archives, 200 before the book, 100 after it.
  EXPECT_EQ(sleeper_.TotalMs(), 200u + 200u + 2 * 150u + 200u + 100u);
}

// The 10000-byte mirror copy is too small, so the primary copy is used; after that, K-lines and
// book come only from the primary and the mirror is not asked for them.
TEST_F(DayDownloadTest, SmallMirrorCopyIsReplacedByThePrimaryCopy) {
  ScriptGoodDay(10000);
  fetcher_.On("http://p/DATA/" + kArchive, Bytes(2000000));
  fetcher_.On("http://p/DATA/K_2013_05_06.zip", KLineZip("p"));
  fetcher_.On("http://p/TICKDATA/TICK_102_05_07.zip", Bytes(30000));

  const DownloadResult result = Run();
  EXPECT_TRUE(result.archiveDownloaded);
  EXPECT_TRUE(result.usePrimaryHost);
  EXPECT_TRUE(result.hasRealBook);
  // 2000000 body bytes plus the zero byte.
  EXPECT_EQ(ReadFile(Cache(kArchive)).size(), 2000001u);
  EXPECT_EQ(ReadFile(Data("2013_05_06_MIN5K.DAT")), Scrambled("p5"));
  EXPECT_EQ(fetcher_.CountStartingWith("http://m/DATA/K_"), 0);
  EXPECT_EQ(fetcher_.CountStartingWith("http://m/TICKDATA/"), 0);
}

// A failed mirror fetch ends with kDownFailed even though the primary holds 100000 bytes; in every
// case no archive is left in the cache and the trading-day query is never sent.
TEST_F(DayDownloadTest, FailedArchiveFetchesNeverLeaveAnArchiveToLoad) {
  const struct {
    const char* name;
    std::optional<size_t> mirror;   // nothing: the fetch fails
    std::optional<size_t> primary;  // nothing: the fetch fails
    const char* status;
  } cases[] = {
      {"mirror fails", std::nullopt, 100000, kDownFailed},
      {"both small", 10000, 40000, kDownNoData},
      {"retry fails", 10000, std::nullopt, kDownFailed},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetcher_.Reset();
    view_.statuses.clear();
    fetcher_.On(kNameUrl, kArchive);
    if (c.mirror) fetcher_.On("http://m/DATA/" + kArchive, Bytes(*c.mirror));
    if (c.primary) fetcher_.On("http://p/DATA/" + kArchive, Bytes(*c.primary));
    const DownloadResult result = Run();
    EXPECT_FALSE(result.archiveDownloaded);
    EXPECT_TRUE(result.archiveToLoad.empty());
    EXPECT_EQ(view_.statuses.back(), c.status);
    EXPECT_FALSE(fs::exists(Cache(kArchive)));
    EXPECT_EQ(fetcher_.CountStartingWith(kDaysUrl), 0);
  }
}

// A plain file where the cache folder should be makes storing fail.
TEST_F(DayDownloadTest, AnUnwritableCacheIsADownloadFailure) {
  ScriptGoodDay();
  WriteFile(dir_ / "cache", "a file where the folder should be");
  const DownloadResult result = Run();
  EXPECT_FALSE(result.archiveDownloaded);
  EXPECT_EQ(view_.statuses.back(), kDownFailed);
}

// Fifteen April dates, each with all three period files, so neither host is asked for a K-line
// archive; the book is not wanted.
TEST_F(DayDownloadTest, ExistingHistoryForEveryDateFetchesNoKLineArchive) {
  ScriptGoodDay();
  std::string reply;
  fs::create_directories(dir_ / "data");
  for (int d = 1; d <= 15; ++d) {
    char date[16];
    std::snprintf(date, sizeof date, "2013/04/%02d,", d);
    reply += date;
    for (const char* period : {"MIN1K", "MIN5K", "MIN30K"}) {
      char file[32];
      std::snprintf(file, sizeof file, "2013_04_%02d_%s.DAT", d, period);
      WriteFile(Data(file), "x");
    }
  }
  fetcher_.On(kDaysUrl, reply);
  Run(false);
  EXPECT_EQ(fetcher_.CountStartingWith("http://m/DATA/K_"), 0);
  EXPECT_EQ(fetcher_.CountStartingWith("http://p/DATA/K_"), 0);
}

// SetUp runs again so each case starts with an empty folder; a date lacking any one of the three
// files has its archive fetched once, which overwrites the old 30-minute file with "a30".
TEST_F(DayDownloadTest, ADayMissingAnyOfItsHistoryFilesIsFetchedAgain) {
  const struct {
    const char* name;
    std::vector<const char*> present;
    int fetched;
  } cases[] = {
      {"all three", {"MIN1K", "MIN5K", "MIN30K"}, 0},
      {"30-minute file lost", {"MIN1K", "MIN5K"}, 1},
      {"1-minute file lost", {"MIN5K", "MIN30K"}, 1},
      {"only the 5-minute file", {"MIN5K"}, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    SetUp();
    fetcher_.Reset();
    ScriptGoodDay();
    fs::create_directories(dir_ / "data");
    for (const char* period : c.present)
      WriteFile(Data(std::string("2013_05_06_") + period + ".DAT"), "old");
    Run(false);
    EXPECT_EQ(fetcher_.CountStartingWith("http://m/DATA/K_2013_05_06"), c.fetched);
    EXPECT_EQ(ReadFile(Data("2013_05_06_MIN30K.DAT")), c.fetched ? Scrambled("a30") : "old");
  }
}

// The book is asked for only when wanted and kept only at 20000 bytes or more; its cache file
// exists just when it is used, and its failure never fails the day.
TEST_F(DayDownloadTest, TheBookIsUsedOnlyWhenWantedAndLargeEnough) {
  const struct {
    const char* name;
    bool realBook;
    std::optional<size_t> book;
    bool hasRealBook;
    int bookRequests;
  } cases[] = {
      {"not wanted", false, 30000, false, 0},
      {"too small", true, 19999, false, 1},
      {"just large enough", true, 20000, true, 1},
      {"fetch fails", true, std::nullopt, false, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fetcher_.Reset();
    ScriptGoodDay();
    if (c.book) fetcher_.On("http://m/TICKDATA/TICK_102_05_07.zip", Bytes(*c.book));
    const DownloadResult result = Run(c.realBook);
    EXPECT_TRUE(result.archiveDownloaded);
    EXPECT_EQ(result.hasRealBook, c.hasRealBook);
    EXPECT_EQ(fetcher_.CountStartingWith("http://m/TICKDATA/"), c.bookRequests);
    EXPECT_EQ(fs::exists(Cache("TICK_102_05_07.zip")), c.hasRealBook);
    // Both folders are cleared so the next case fetches the K-line archive and checks the book
    // file afresh.
    fs::remove_all(dir_ / "data");
    fs::remove_all(dir_ / "cache");
  }
}

// A fresh sleeper per pass keeps totals apart: 200 + 200 + 150 + 200 = 750 ms plain, 200 + 200 +
// 650 + 200 = 1250 ms safe.
TEST_F(DayDownloadTest, SafeDownloadWaitsLongerAroundEachKLineArchive) {
  for (const bool safe : {false, true}) {
    fetcher_.Reset();
    ScriptGoodDay();
    fs::remove_all(dir_ / "data");
    RecordingSleeper fresh;
    const DownloadEnvironment env{fetcher_,       fresh,         kBases, account_,
                                  dir_ / "cache", dir_ / "data", safe,   false};
    RunDayDownload(env, day_, view_);
    const uint64_t perArchive = safe ? 300u + 300u + 50u : 50u + 50u + 50u;
    EXPECT_EQ(fresh.TotalMs(), 200u + 200u + perArchive + 200u) << safe;
  }
}

// Without a downloaded archive the load returns false and shows nothing; an archive that cannot be
// read fails with a notice, and the result's book flag is not carried onto the day.
TEST_F(DayDownloadTest, TheHandOffLoadsNothingWithoutAnArchiveAndKeepsTheDayOnFailure) {
  AppSettings settings;
  ScriptedPrompter prompter;
  RecordingSleeper sleeper;
  DayLoadSink sink;
  const DayLoadContext context{dir_ / "cache", dir_ / "data", settings, prompter, sleeper, sink};
  TradingDay day;
  DownloadResult nothing;
  EXPECT_FALSE(LoadDownloadedDay(day, nothing, context));
  EXPECT_TRUE(prompter.shown.empty());

  fs::create_directories(dir_ / "cache");
  WriteFile(Cache(kArchive), "not an archive");
  DownloadResult junk;
  junk.archiveDownloaded = true;
  junk.archiveToLoad = kArchive;
  junk.hasRealBook = true;
  EXPECT_FALSE(LoadDownloadedDay(day, junk, context));
  EXPECT_FALSE(day.hasRealBook);
  EXPECT_FALSE(day.dayLoaded);
  EXPECT_FALSE(prompter.shown.empty());
}

}  // namespace
}  // namespace kestrel::test
