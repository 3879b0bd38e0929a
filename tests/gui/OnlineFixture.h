/*
 * Shared test support for the online dialogs and commands: fixed service bases and the request
 * URLs built from them, the bytes of a day archive and a K-line archive, and a sink that records
 * load effects. OnlineFixture makes a temporary work folder, creates its folders, writes a
 * setup.ini and builds a TrainerContext over them. It also keeps the scripted fetcher, recording
 * sleeper and scripted prompter that the tests pass to the code under test. RecordStatuses
 * connects to a dialog's StatusShown and appends each text to a list.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "online/ScriptedFetcher.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::test {

inline const ServiceBases kTestBases{"http://p", "http://s", "http://m"};
inline const std::string kLoginPrefix = "http://p/net_Login_Future.php?id=u1&pwd=pw&code=";
inline const std::string kUserDataUrl = "http://p/net_GetUserData_Future.php?id=u1&pwd=pw";
inline const std::string kVersionUrl = "http://s/net_GetSoftVer_Future.php";
inline const std::string kLogoutUrl = "http://p/net_Logout_Future.php?id=u1&pwd=pw";
// Every account URL carries id=u1 and pwd=pw, the account that ScriptLogin and the tests type in.
inline const std::string kLeaveStudentUrl = "http://p/net_StudentInOut.asp?id=u1&pwd=pw&mode=out";

inline std::string NameUrl(const std::string& date) {
  return "http://p/net_GetFileName_Future.php?id=u1&pwd=pw&SelDate=" + date;
}
// Always asks for 15 days before the given date.
inline std::string DaysUrl(const std::string& date) {
  return "http://p/net_GetFileDate_Future.php?id=u1&pwd=pw&SelDate=" + date + "&SelDays=15";
}

// A small complete day, padded with a member of noise so that the stored
// archive passes the size check of a good mirror copy.
inline std::string DayArchiveBytes() {
  // 70000 bytes of filler. Each byte is the top byte of a linear congruential sequence seeded with
  // 12345, so the archive is the same on every run.
  std::string noise(70000, '\0');
  uint32_t x = 12345;
  for (char& c : noise) {
    x = x * 1103515245u + 12345u;
    c = static_cast<char>(x >> 24);
  }
  // Two tick lines in FTX.DAT and a few entries in each of the other files of a day.
  return ArchiveWriter::DayArchive({
      {"FTX.DAT", "08450000,7999,8000,8000,12\r\n09000125,8001,8002,8002,3\r\n"},
      {"OPEN.DAT", "close,8512.37\r\nsettle,8555\r\nclose,312.57\r\nclose,1009.5\r\n"},
      {"DAYK.DAT", "20130503,8500,8560,8480,8540,120000\n20130506,8540,8600,8530,8590,110000\n"},
      {"TX.DAT", "0901,8520.5,10,200,12,240,30,600,150.5\n"},
      {"TXE.DAT", "0901,312.9\n"},
      {"TXF.DAT", "0901,1010.25\n"},
      {"StockPrice.Dat", "2330,TSMC,60.5,64.7,56.3\r\n"},
      {"2330.DAT", "090000,60.4,60.5,60.5,100,100\n"},
      {"NOISE.DAT", noise},
  });
}

inline std::string KLineArchiveBytes() {
  return ArchiveWriter::KLineArchive(
      {{"MIN1K.DAT", "m1"}, {"MIN5K.DAT", "m5"}, {"MIN30K.DAT", "m30"}});
}

// Records the load's window effects.
class RecordingLoadSink final : public DayLoadSink {
 public:
  void RedrawChartsAfterLoad() override { calls.push_back("charts"); }
  void LayoutMainWindow() override { calls.push_back("layout"); }
  std::vector<std::string> calls;
};

// A working folder with setup.ini, cache and data, the context over it, and
// the scripted seams.
class OnlineFixture : public ::testing::Test {
 protected:
  // The folders are created and setup.ini is written before the TrainerContext is built over them.
  // A failed ASSERT here stops the test before it runs.
  void SetUp() override {
    ASSERT_TRUE(dir_.isValid());
    work_ = std::filesystem::path(dir_.path().toStdString());
    AppConfig config;
    config.folders = Folders::FromWork(work_);
    config.bases = kTestBases;
    config.installedVersion = "200";
    ASSERT_TRUE(config.folders.CreateAll());
    WriteSetup("[ACCOUNT]\r\nMARGIN=100000\r\n");
    context_ = std::make_unique<TrainerContext>(std::move(config), clock_);
  }

  void WriteSetup(const std::string& text) {
    // WriteFileAtomically returns an empty string on success.
    ASSERT_EQ(WriteFileAtomically(work_ / "setup.ini", text), "");
  }
  std::string Setup() const { return ReadWholeFile(work_ / "setup.ini").value_or(""); }

  // The login body "3" and the user data "3,2099/12/31" together make a successful login as u1.
  void ScriptLogin() {
    fetcher_.OnPrefix(kLoginPrefix, {ScriptedFetcher::Body("3")});
    fetcher_.On(kUserDataUrl, "3,2099/12/31");
  }

  QTemporaryDir dir_;
  std::filesystem::path work_;
  ManualClock clock_;
  std::unique_ptr<TrainerContext> context_;
  ScriptedFetcher fetcher_;
  RecordingSleeper sleeper_;
  ScriptedPrompter prompter_;
};

// Every text a dialog's StatusShown signal carried, in order.
template <typename Dialog>
void RecordStatuses(Dialog& dialog, std::vector<std::string>& into) {
  // Each text is copied into the list at the moment the signal fires, so the order follows the
  // dialog's updates.
  QObject::connect(&dialog, &Dialog::StatusShown,
                   [&into](const QString& text) { into.push_back(text.toStdString()); });
}

}  // namespace kestrel::test
