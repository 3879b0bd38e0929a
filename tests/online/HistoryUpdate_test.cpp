// The historical query and the software update.
#include <gtest/gtest.h>

#include <unistd.h>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "common/Prompter.h"
#include "online/HistoryQuery.h"
#include "online/ScriptedFetcher.h"
#include "online/SoftwareUpdate.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::test {
namespace {

namespace fs = std::filesystem;

const ServiceBases kBases{"http://p", "http://s", "http://m"};

// SplitYears keeps only the years that a comma closes, so a last year with no comma after it is
// dropped, as "2013" is in the second case; empty text and the "EMPTY" reply both give no years.
TEST(HistoryQueryTest, YearsNeedTheirComma) {
  EXPECT_EQ(SplitYears("2011,2012,2013,"), (std::vector<std::string>{"2011", "2012", "2013"}));
  EXPECT_EQ(SplitYears("2011,2012,2013"), (std::vector<std::string>{"2011", "2012"}));
  EXPECT_TRUE(SplitYears("").empty());
  EXPECT_TRUE(SplitYears("EMPTY").empty());
}

// Records end at each '|', so the third record, which no bar closes, is dropped; the first nine
// commas split the fields and the tenth field keeps any further commas.
TEST(HistoryQueryTest, MonthRecordsHaveTenFieldsTheLastRunningToTheEnd) {
  const auto rows = ParseMonthRecords(
      "2013/05/06,8038,8141,7950,7956,177756,-126,191,殺多,震盪,偏空|"
      "2013/05/07,1,2|2013/05/08,after,the,last,bar");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_EQ(rows[0][0], "2013/05/06");
  EXPECT_EQ(rows[0][6], "-126");
  EXPECT_EQ(rows[0][8], "殺多");
  // The tenth field keeps the comma that follows the ninth field.
  EXPECT_EQ(rows[0][9], "震盪,偏空");
  EXPECT_EQ(rows[1][2], "2");
  // A record with fewer than ten fields still counts, and its missing fields read as empty
  // strings.
  EXPECT_EQ(rows[1][3], "");
}

// Fill asks for the years and the range; if nothing answers, it reports offline and leaves the
// catalogue unfilled, so a later Fill tries again.
TEST(HistoryQueryTest, TheCatalogueIsFetchedOnceAndRetriedAfterAFailure) {
  ScriptedFetcher fetcher;
  std::vector<std::string> captions;
  const auto caption = [&](const std::string& text) { captions.push_back(text); };
  HistoryCatalogue catalogue;
  catalogue.Fill(fetcher, kBases, caption);  // nothing answers
  EXPECT_FALSE(catalogue.filled());
  EXPECT_EQ(captions, (std::vector<std::string>{kHistoryFetching, kHistoryOffline}));

  captions.clear();
  // Only these two URLs are scripted; a success shows the range caption between the fetching and
  // final captions.
  fetcher.On("http://s/net_GetHisYear.asp", "2012,2013,");
  fetcher.On("http://s/net_GetHisRange.asp", "2012/01/02 ~ 2013/12/31");
  catalogue.Fill(fetcher, kBases, caption);
  EXPECT_TRUE(catalogue.filled());
  EXPECT_EQ(catalogue.years(), (std::vector<std::string>{"2012", "2013"}));
  EXPECT_EQ(catalogue.rangeText(), "2012/01/02 ~ 2013/12/31");
  EXPECT_EQ(captions, (std::vector<std::string>{kHistoryFetching, kHistoryRange, kHistoryCaption}));
  // Once filled, a further Fill sends no request, which the unchanged URL count shows.
  const size_t requests = fetcher.Urls().size();
  catalogue.Fill(fetcher, kBases, caption);
  EXPECT_EQ(fetcher.Urls().size(), requests);
}

// Each case uses a new fetcher: no answer gives the offline caption, "EMPTY" and "ERROR" both give
// the no-month caption with no rows, and a closed record gives one row.
TEST(HistoryQueryTest, AMonthQueryShowsItsOutcomeInTheCaption) {
  const struct {
    std::optional<std::string> reply;
    const char* caption;
    size_t rows;
  } cases[] = {
      {std::nullopt, kHistoryOffline, 0},
      {"EMPTY", kHistoryNoMonth, 0},
      {"ERROR", kHistoryNoMonth, 0},
      {"2013/02/01,1,2,3,4,5,6,7,a,b|", kHistoryCaption, 1},
  };
  for (const auto& c : cases) {
    ScriptedFetcher fetcher;
    // The year and month go into the query unchanged, so month "02" keeps its leading zero.
    if (c.reply) fetcher.On("http://s/net_GetHisMonthData.asp?theYear=2013&theMonth=02", *c.reply);
    const MonthQuery query = QueryMonth(fetcher, kBases, "2013", "02");
    EXPECT_EQ(query.caption, c.caption);
    EXPECT_EQ(query.rows.size(), c.rows);
  }
}

// PictureUrl turns the slashes of the day into dashes under the picture base, and it yields
// nothing for text that is not a day, so no URL can leave that folder.
TEST(HistoryQueryTest, APictureBelowTenKilobytesIsNotFound) {
  const fs::path gif = FreshDir() / kPictureFile;
  EXPECT_EQ(PictureUrl(kBases, "2013/05/07"), "http://p/HISDATA_6631/2013-05-07.gif");
  EXPECT_FALSE(PictureUrl(kBases, "../../secret"));

  ScriptedFetcher fetcher;
  fetcher.On("http://p/HISDATA_6631/2013-05-07.gif", std::string(5000, 'g'));
  fetcher.On("http://p/HISDATA_6631/2013-05-08.gif", std::string(20000, 'g'));
  // A 5000-byte reply is refused and no file is created; the 20000-byte reply is accepted and
  // written out byte for byte.
  EXPECT_FALSE(FetchPicture(fetcher, kBases, "2013/05/07", gif, nullptr));
  EXPECT_FALSE(fs::exists(gif));
  // The day 2013/05/09 is not scripted, so its fetch fails.
  EXPECT_FALSE(FetchPicture(fetcher, kBases, "2013/05/09", gif, nullptr));
  EXPECT_TRUE(FetchPicture(fetcher, kBases, "2013/05/08", gif, nullptr));
  EXPECT_EQ(ReadFile(gif), std::string(20000, 'g'));

  // With no row chosen, the result carries a message and no day; the chosen date comes from the
  // row's first field.
  EXPECT_EQ(PickHistoryDay(nullptr, false).message->text, kSelectDayFirst);
  MonthRecord row;
  row[0] = "2013/05/08";
  // With the second argument true, the row gets a warning message instead of a day.
  EXPECT_EQ(PickHistoryDay(&row, true).message->caption, kCaptionWarning);
  EXPECT_EQ(PickHistoryDay(&row, false).day->chosenDate, "2013/05/08");
}

// The reply reads as "number,archive": the question comes only when the number is above the
// installed one and the archive is a bare .zip name; both numbers are read like atoi, so leading
// spaces are skipped, reading stops at the first non-digit, and text with no digits reads as 0.
TEST(VersionCheckTest, OnlyANewerNumberWithAnArchiveAsksTheQuestion) {
  const struct {
    const char* installed;
    std::optional<std::string> reply;
    bool asks;
  } cases[] = {
      {"248", "249,Kestrel249.zip", true},
      {"249", "249,Kestrel249.zip", false},
      {"250", "249,Kestrel249.zip", false},
      {"248", "0,Kestrel249.zip", false},
      {"248", "-3,Kestrel249.zip", false},
      {"248", "new,Kestrel249.zip", false},
      {"248", "Kestrel249.zip", false},  // no comma: no version number
      {"248", "249,Kestrel249.rar", false},
      {"248", "249,../Kestrel249.zip", false},
      {"248", std::nullopt, false},
      {"2.49", "3,Kestrel3.zip", true},  // the installed text reads as 2
      {"abc", "1,Kestrel1.zip", true},   // no digits read as 0
      {" 248", " 249x,Kestrel249.zip", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.installed) + " / " + c.reply.value_or("<failure>"));
    ScriptedFetcher fetcher;
    if (c.reply) fetcher.On("http://s/net_GetSoftVer_Future.php", *c.reply);
    ScriptedPrompter prompter;
    prompter.answers = {PromptAnswer::Yes};
    // Only a yes answer, after the question, gives a value; every case without the question gives
    // none.
    const auto reply = CheckForUpdate(fetcher, kBases, c.installed, prompter);
    EXPECT_EQ(prompter.shown.size(), c.asks ? 1u : 0u);
    EXPECT_EQ(reply.has_value(), c.asks);
    if (c.asks) {
      EXPECT_EQ(prompter.shown[0].text, kUpdateQuestion);
    }
  }
  // The reply number 249 is above the installed "1", so the question is shown, and answering No
  // still gives no value.
  ScriptedFetcher fetcher;
  fetcher.On("http://s/net_GetSoftVer_Future.php", "249,K.zip");
  ScriptedPrompter no;
  no.answers = {PromptAnswer::No};
  EXPECT_FALSE(CheckForUpdate(fetcher, kBases, "1", no));
}

// A name of three or more characters loses its last three to "bak", so "readme" becomes "reabak";
// a shorter name gets ".bak" added instead.
TEST(VersionCheckTest, BackupNamesReplaceTheLastThreeCharacters) {
  EXPECT_EQ(BackupName("Kestrel.exe"), "Kestrel.bak");
  EXPECT_EQ(BackupName("setup.ini"), "setup.bak");
  EXPECT_EQ(BackupName("readme"), "reabak");
  EXPECT_EQ(BackupName("ab"), "ab.bak");
}

// Records only the status texts, in order; progress range and position are ignored.
class UpdateViewLog final : public UpdateView {
 public:
  void SetStatus(const std::string& text) override { statuses.push_back(text); }
  void SetRange(uint64_t) override {}
  void SetPosition(uint64_t) override {}
  std::vector<std::string> statuses;
};

class SoftwareUpdateTest : public ::testing::Test {
 protected:
  // Each test starts with an old program and a backup left over from an earlier run, so it can
  // show that the update removes both kinds of leftovers.
  void SetUp() override {
    folder_ = FreshDir();
    WriteFile(folder_ / "Kestrel.exe", "old program");
    WriteFile(folder_ / "Kestrel.bak", "stale backup");
  }

  // The archive is fetched from the service base plus "/DB/" and its name, so the name given to
  // RunUpdate must match the scripted URL.
  UpdateOutcome Update(const std::string& archive) {
    fetcher_.On("http://s/DB/K249.zip", archive);
    return RunUpdate(fetcher_, sleeper_, kBases, "K249.zip", folder_, view_);
  }

  fs::path folder_;
  ScriptedFetcher fetcher_;
  RecordingSleeper sleeper_;
  UpdateViewLog view_;
};

TEST_F(SoftwareUpdateTest, MembersReplaceTheirFilesAndNothingIsLeftBehind) {
  const UpdateOutcome outcome =
      Update(ArchiveWriter::Zip({{"Kestrel.exe", "new program"}, {"Fresh.dll", "new"}}));
  ASSERT_TRUE(outcome.installed);
  EXPECT_FALSE(outcome.error);
  EXPECT_EQ(ReadFile(folder_ / "Kestrel.exe"), "new program");
  EXPECT_EQ(ReadFile(folder_ / "Fresh.dll"), "new");
  // Backups made while replacing files are removed, and so is the stale backup that existed
  // before.
  EXPECT_FALSE(fs::exists(folder_ / "Kestrel.bak"));
  EXPECT_FALSE(fs::exists(folder_ / "Fresh.bak"));
  EXPECT_FALSE(fs::exists(folder_ / "K249.zip"));
  EXPECT_EQ(view_.statuses,
            (std::vector<std::string>{kUpdateDownloading, kUpdateInstalling, kUpdateDone}));
  // The download asks for the cached copy to be used.
  EXPECT_TRUE(fetcher_.Requests().front().useCache);
  // 100 after the download, 100 per member, 100 at the end.
  EXPECT_EQ(sleeper_.TotalMs(), 400u);
}

// Every bad archive leaves the old program in place; the last status shows how far the run got:
// still downloading when the fetch fails, installing when the reply is not a zip, failed when a
// member is refused.
TEST_F(SoftwareUpdateTest, BadArchivesChangeNoFileAndSayWhy) {
  std::string corrupt = ArchiveWriter::Zip({{"Kestrel.exe", std::string(4000, 'n')}});
  corrupt[45] ^= 0x55;  // inside the deflated data: the member no longer reads back
  const struct {
    const char* name;
    std::optional<std::string> archive;
    const char* lastStatus;  // where the status text stays
    const char* message;     // or a message naming this member:
    const char* member;
  } cases[] = {
      {"fetch fails", std::nullopt, kUpdateDownloading, kUpdateFetchFailed, nullptr},
      {"not a zip", "<html>Server Error</html>", kUpdateInstalling, kUpdateNotZip, nullptr},
      {"climbs out", ArchiveWriter::Zip({{"Kestrel.exe", "x"}, {"../evil.exe", "x"}}),
       kUpdateFailed, nullptr, "../evil.exe"},
      {"climbs out of a folder", ArchiveWriter::Zip({{"sub/../../evil.exe", "x"}}), kUpdateFailed,
       nullptr, "sub/../../evil.exe"},
      {"absolute", ArchiveWriter::Zip({{"/tmp/evil.exe", "x"}}), kUpdateFailed, nullptr,
       "/tmp/evil.exe"},
      {"drive", ArchiveWriter::Zip({{"C:evil.exe", "x"}}), kUpdateFailed, nullptr, "C:evil.exe"},
      {"corrupt member", corrupt, kUpdateFailed, nullptr, "Kestrel.exe"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // SetUp runs again so each case starts with the old program and the stale backup, and Reset
    // removes scripts left from the previous case.
    SetUp();
    fetcher_.Reset();
    view_.statuses.clear();
    if (c.archive) fetcher_.On("http://s/DB/K249.zip", *c.archive);
    const UpdateOutcome outcome = RunUpdate(fetcher_, sleeper_, kBases, "K249.zip", folder_, view_);
    EXPECT_FALSE(outcome.installed);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->caption, kCaptionError);
    if (c.message) {
      EXPECT_EQ(outcome.error->text, c.message);
    } else {
      // Member errors quote the member name between the 「 」 brackets, so this finds the name
      // inside the message text.
      EXPECT_NE(outcome.error->text.find(std::string("「") + c.member + "」"), std::string::npos)
          << outcome.error->text;
    }
    // In the "climbs out" case, the valid Kestrel.exe member before the bad one still leaves the
    // old contents in place.
    EXPECT_EQ(view_.statuses.back(), c.lastStatus);
    EXPECT_EQ(ReadFile(folder_ / "Kestrel.exe"), "old program");
    // No update archive is left in the program folder.
    EXPECT_FALSE(fs::exists(folder_ / "K249.zip"));
    // The escaping members would land next to the program folder; no file may appear there.
    EXPECT_FALSE(fs::exists(folder_.parent_path() / "evil.exe"));
  }
}

TEST_F(SoftwareUpdateTest, AMemberThatCannotBeWrittenGetsItsOldFileBack) {
  // A folder where the writer puts its temporary file makes the write fail.
  fs::path blocker = folder_ / "Kestrel.exe";
  // The suffix adds this process's id, matching the temporary name the writer uses in the same
  // process.
  blocker += ".tmp" + std::to_string(::getpid());
  fs::create_directories(blocker);
  // The program is read-only, and the check below needs it to keep exactly these permissions when
  // its old contents are put back.
  fs::permissions(folder_ / "Kestrel.exe", fs::perms::owner_read | fs::perms::owner_exec);
  const UpdateOutcome outcome = Update(ArchiveWriter::Zip({{"Kestrel.exe", "new program"}}));
  EXPECT_FALSE(outcome.installed);
  ASSERT_TRUE(outcome.error);
  EXPECT_NE(outcome.error->text.find("Kestrel.exe"), std::string::npos);
  EXPECT_EQ(view_.statuses.back(), kUpdateFailed);
  EXPECT_EQ(ReadFile(folder_ / "Kestrel.exe"), "old program");
  // The old file comes back with both its contents and its permissions, and no backup or archive
  // remains.
  EXPECT_EQ(fs::status(folder_ / "Kestrel.exe").permissions(),
            fs::perms::owner_read | fs::perms::owner_exec);
  EXPECT_FALSE(fs::exists(folder_ / "Kestrel.bak"));
  EXPECT_FALSE(fs::exists(folder_ / "K249.zip"));
}

// A name is accepted only if it is a bare file name ending in .zip in any letter case, with
// something before the extension and no separator, drive, control character or ".." in it.
TEST_F(SoftwareUpdateTest, TheArchiveNameIsCheckedBeforeAnythingIsFetchedOrWritten) {
  const struct {
    const char* name;
    bool accepted;
  } cases[] = {
      {"K249.zip", true},
      {"K249.ZIP", true},
      {".zip", false},
      {"K249.zip.exe", false},
      {"K249.rar", false},
      {"../K249.zip", false},
      {"sub/K249.zip", false},
      {"C:K249.zip", false},
      {"K249\\x.zip", false},
      {"K\x01"
       "249.zip",
       false},
      {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(IsUpdateArchiveName(c.name), c.accepted);
  }
  // A name that is refused stops RunUpdate before any request is sent or file is touched, so the
  // only status shown is the failed status.
  for (const char* name : {"Kestrel.exe", "../K249.zip", "K249.txt"}) {
    SCOPED_TRACE(name);
    fetcher_.Reset();
    view_.statuses.clear();
    const UpdateOutcome outcome = RunUpdate(fetcher_, sleeper_, kBases, name, folder_, view_);
    ASSERT_TRUE(outcome.error);
    EXPECT_EQ(outcome.error->text, kUpdateBadName);
    EXPECT_TRUE(fetcher_.Urls().empty());
    EXPECT_EQ(view_.statuses, std::vector<std::string>{kUpdateFailed});
    EXPECT_EQ(ReadFile(folder_ / "Kestrel.exe"), "old program");
  }
}

}  // namespace
}  // namespace kestrel::test
