#pragma once

#include <QCheckBox>
#include <QLineEdit>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "ChildProcess.h"
#include "FrameFixture.h"
#include "ModalDriver.h"
#include "OnlineFixture.h"
#include "OnlineSupport.h"
#include "app/AppConfig.h"
#include "app/TrainerContext.h"
#include "online/CDlgLogin.h"
#include "online/OnlineCommands.h"

namespace kestrel::test {

// The online commands of a trainer installed in a fresh folder, with the real
// fetcher against the practice service. Waits only count; prompts are
// scripted. Each test logs in with an account of its own, so tests sharing
// the service never hold each other's account.
class LoggedInCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    server_ = &PracticeServer::Shared();
    ASSERT_TRUE(server_->ok()) << server_->error();
    work_ = FreshGuiDir();
    AppConfig config = DefaultAppConfig(Folders::FromWork(work_));
    config.bases = server_->Bases();
    config.installedVersion = "200";
    ASSERT_TRUE(config.folders.CreateAll());
    ASSERT_EQ(WriteFileAtomically(work_ / "setup.ini", "[ACCOUNT]\r\nMARGIN=100000\r\n"), "");
    context_ = std::make_unique<TrainerContext>(std::move(config), clock_);
    OnlineSeams seams;
    seams.sleeper = &sleeper_;
    seams.prompter = &prompter_;
    seams.openUrl = [](const QUrl&) { return true; };
    commands_ = std::make_unique<OnlineCommands>(*context_, std::move(seams));
  }

  // A new ordinary account of the service that only this test uses: its id.
  std::string AddAccount(const std::string& prefix) {
    static int made = 0;
    const std::string id = prefix + "-" + std::to_string(++made);
    std::string output;
    const int code = RunProgram(KESTREL_SERVICE_BIN,
                                {"user", "add", "--data", server_->dataFolder().string(), id,
                                 PracticeServer::kTraderPassword, "--rights", "1", "--cheap-hash"},
                                &output);
    EXPECT_EQ(code, 0) << output;
    return id;
  }

  // Fills in the login dialog with the account and logs in.
  static void TypeAndLogIn(CDlgLogin& dialog, const std::string& id) {
    dialog.findChild<QLineEdit*>("account")->setText(QString::fromStdString(id));
    dialog.findChild<QLineEdit*>("password")->setText(PracticeServer::kTraderPassword);
    dialog.findChild<QCheckBox*>("remember")->setChecked(true);
    dialog.RunLogin();
  }

  // A window's picture beside the test's files, for a look at it.
  void Snapshot(QWidget& window, const std::string& name) {
    EXPECT_TRUE(window.grab().save(QString::fromStdString((work_ / (name + ".png")).string())));
  }

  PracticeServer* server_ = nullptr;
  std::filesystem::path work_;
  ManualClock clock_;
  RecordingSleeper sleeper_;
  ScriptedPrompter prompter_;
  std::unique_ptr<TrainerContext> context_;
  std::unique_ptr<OnlineCommands> commands_;
};

}  // namespace kestrel::test
