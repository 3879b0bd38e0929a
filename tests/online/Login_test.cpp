// Login, the session code, the user data, and the close request's logout.
#include <gtest/gtest.h>

#include "OnlineSupport.h"
#include "TestDir.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"
#include "online/CWebGrab.h"
#include "online/ScriptedFetcher.h"
#include "online/ServiceLogin.h"
#include "online/ServiceLogout.h"
#include "trading/AccountFigures.h"

namespace kestrel::test {
namespace {

const ServiceBases kBases{"http://p", "http://s", "http://m"};
// The login request: id and password from the input, then the stored code after "code=". The tests
// append "123456" when setup.ini holds MARGIM=123456, and nothing when no valid code is stored.
const std::string kLogin = "http://p/net_Login_Future.php?id=u1&pwd=pw&code=";
// The user-data request. It follows only an accepted login reply; the rejected cases below see the
// login URL alone.
const std::string kUserData = "http://p/net_GetUserData_Future.php?id=u1&pwd=pw";

// Fixture: a fresh folder whose setup.ini holds stored code 123456, stored ID "old" and
// SAVEACCOUNT=1, plus the scripted fetcher, recording sleeper, account state and recording view
// that Press hands to PressLogin.
class LoginTest : public ::testing::Test {
 protected:
  void SetUp() override {
    dir_ = FreshDir();
    setup_ = dir_ / "setup.ini";
    // The file uses CRLF line ends, so a stored value is followed by "\r"; the password check in
    // the accepted-login test searches for "pw\r" for that reason.
    WriteFile(setup_, "[ACCOUNT]\r\nMARGIM=123456\r\nID=old\r\nSAVEACCOUNT=1\r\n");
  }

  // One press of the login button against the fixture's fetcher, sleeper and setup.ini. The
  // accepted-login test expects the stored code to be MakeSessionCode of the fourth LoginInput
  // value given here, 1700000000.
  LoginResult Press(const std::string& id = "u1", const std::string& password = "pw",
                    bool remember = true) {
    LoginEnvironment env{fetcher_, sleeper_, kBases, setup_};
    return PressLogin(env, LoginInput{id, password, remember, 1700000000u}, account_, view_);
  }

  // Reads a key back from the ACCOUNT section on disk, so the tests check what the login actually
  // wrote.
  std::string Setting(const char* key) const { return ReadProfileString(setup_, "ACCOUNT", key); }

  std::filesystem::path dir_, setup_;
  ScriptedFetcher fetcher_;
  RecordingSleeper sleeper_;
  AccountState account_;
  RecordingLoginView view_;
};

// Table of replies to the login request. Leading or trailing "\n" around "3" is tolerated. A "\r"
// or a space after it, any other digit and an empty reply are rejected. "0" gets its own invalid
// status.
TEST_F(LoginTest, TheReplyCountsAsAcceptedOnlyAsAThreeWithoutOtherCharacters) {
  const struct {
    const char* reply;
    bool accepted;
    const char* status;  // the text after "檢核帳號..."
  } cases[] = {
      {"3", true, kLoginAccepted},     {"\n3", true, kLoginAccepted},
      {"3\n\n", true, kLoginAccepted}, {"3\r\n", false, kLoginRejected},
      {"3 ", false, kLoginRejected},   {"1", false, kLoginRejected},
      {"2", false, kLoginRejected},    {"", false, kLoginRejected},
      {"0", false, kLoginInvalid},     {"0\n", false, kLoginInvalid},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    // SetUp runs again for each case because an accepted reply overwrites the stored code, and
    // each case's scripted login URL still ends in 123456.
    SetUp();  // an accepted login stores a new code
    // Each case gets its own fetcher, view and account so URLs and statuses from earlier cases do
    // not pile up. sleeper_ is shared because its total is not checked here.
    ScriptedFetcher fetcher;
    fetcher.On(kLogin + "123456", c.reply);
    fetcher.On(kUserData, "3,2099/12/31");
    RecordingLoginView view;
    AccountState account;
    LoginEnvironment env{fetcher, sleeper_, kBases, setup_};
    const LoginResult result = PressLogin(env, {"u1", "pw", true, 1}, account, view);
    EXPECT_EQ(result.loggedIn, c.accepted);
    EXPECT_EQ(account.loggedIn, c.accepted);
    // Status 0 is left unchecked here; the missing-field test shows it is an empty string.
    // Statuses 1 to 3 are connecting, checking and the verdict.
    ASSERT_GE(view.statuses.size(), 4u);
    EXPECT_EQ(view.statuses[1], kLoginConnecting);
    EXPECT_EQ(view.statuses[2], kLoginChecking);
    EXPECT_EQ(view.statuses[3], c.status);
    // A refused reply must stop the login before any further request, so the fetcher has seen only
    // the login URL.
    if (!c.accepted) {
      EXPECT_EQ(fetcher.Urls().size(), 1u);
    }
  }
}

// The full accepted path: login, then the code write, then user data. setup.ini is updated and the
// reply "4,2099/12/31" is split into rights and expiry; the test expects rights "4" to make
// IsInstructor true.
TEST_F(LoginTest, AcceptedLoginStoresANewCodeTheAccountAndTheRights) {
  fetcher_.On(kLogin + "123456", "3");
  fetcher_.On(kUserData, "4,2099/12/31");
  const LoginResult result = Press();
  ASSERT_TRUE(result.loggedIn);
  EXPECT_EQ(result.windowTitle, "Kestrel( 已登入: u1 )");
  EXPECT_EQ(result.statusPane0, kLoginWelcome);
  EXPECT_EQ(account_.userId, "u1");
  EXPECT_EQ(account_.rights, "4");
  EXPECT_TRUE(account_.IsInstructor());
  EXPECT_EQ(account_.expiryDate, "2099/12/31");

  // The code sent in the write request and stored as MARGIM is derived from the value Press
  // passes, 1700000000.
  const std::string code = MakeSessionCode(1700000000u);
  const std::vector<std::string> urls = fetcher_.Urls();
  // urls[1] is the code write, so it comes after the login and before the user-data request.
  ASSERT_EQ(urls.size(), 3u);
  EXPECT_EQ(urls[1], "http://p/net_WriteValidCode_Future.php?id=u1&pwd=pw&code=" + code);
  EXPECT_EQ(Setting("MARGIM"), code);
  EXPECT_EQ(Setting("ID"), "u1");
  EXPECT_EQ(Setting("SAVEACCOUNT"), "1");
  // The password stays in memory.
  EXPECT_EQ(ReadFile(setup_).find("pw\r"), std::string::npos);
  // An accepted login waits 400 ms in total through the sleeper; the unreachable-host case below
  // waits 200 ms.
  EXPECT_EQ(sleeper_.TotalMs(), 400u);
  EXPECT_EQ(AboutText(account_), "使用者: u1\n\n到期日: 2099/12/31");
}

// With no MARGIM stored, the login URL ends in a bare "code=". With remember false, the stored ID
// is emptied and SAVEACCOUNT becomes "0", replacing "old" and "1".
TEST_F(LoginTest, FirstLoginSendsAnEmptyCodeAndAClearedBoxEmptiesTheStoredId) {
  WriteFile(setup_, "[ACCOUNT]\r\nID=old\r\nSAVEACCOUNT=1\r\n");
  fetcher_.On(kLogin, "3");
  fetcher_.On(kUserData, "3,2020/01/01");
  ASSERT_TRUE(Press("u1", "pw", false).loggedIn);
  EXPECT_EQ(fetcher_.Urls().front(), kLogin);
  EXPECT_EQ(Setting("ID"), "");
  EXPECT_EQ(Setting("SAVEACCOUNT"), "0");
  EXPECT_FALSE(account_.rememberAccount);
}

// ParseUserData puts what comes before the first comma into rights and what follows into expiry,
// which is empty when absent. The two replies containing ERROR give no value, while an empty reply
// still parses to empty fields.
TEST_F(LoginTest, UserDataGivesRightsAndExpiryOrNothing) {
  const struct {
    const char* reply;
    bool ok;
    const char* rights;
    const char* expiry;
  } cases[] = {
      {"4,2013/12/31", true, "4", "2013/12/31"},
      {"3", true, "3", ""},
      {"3,", true, "3", ""},
      {"", true, "", ""},
      {"ERROR", false, "", ""},
      {"0,ERROR", false, "", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reply);
    const std::optional<UserData> data = ParseUserData(c.reply);
    ASSERT_EQ(data.has_value(), c.ok);
    if (!data) continue;
    EXPECT_EQ(data->rights, c.rights);
    EXPECT_EQ(data->expiryDate, c.expiry);
  }

  // A failed user-data reply does not undo the login: the account stays logged in, the last status
  // is the no-rights text and rights stay empty.
  fetcher_.On(kLogin + "123456", "3");
  fetcher_.On(kUserData, "ERROR");
  ASSERT_TRUE(Press().loggedIn);
  EXPECT_EQ(view_.statuses.back(), kLoginNoRights);
  EXPECT_EQ(account_.rights, "");
}

// An empty id stops the login before any request, with the needs-both status. Then, with nothing
// scripted, the login fetch fails; the no-connection status is shown twice and the sleeper totals
// 200 ms.
TEST_F(LoginTest, MissingFieldsAndNoConnectionStopTheLogin) {
  Press("", "pw");
  EXPECT_EQ(view_.statuses, (std::vector<std::string>{"", kLoginNeedsBoth}));
  EXPECT_TRUE(fetcher_.Urls().empty());

  view_.statuses.clear();
  const LoginResult result = Press();  // nothing scripted: the host is unreachable
  EXPECT_FALSE(result.loggedIn);
  EXPECT_EQ(view_.statuses, (std::vector<std::string>{"", kLoginConnecting, kLoginNoConnection,
                                                      kLoginNoConnection}));
  EXPECT_EQ(sleeper_.TotalMs(), 200u);
}

// Stored codes that are not six ASCII digits are sent as no code, and the login stores a valid
// code in their place. The list covers letters, five or seven digits, a leading space, full-width
// digits and a sign.
TEST_F(LoginTest, ADamagedStoredCodeIsSentAsNoneAndReplacedByTheLogin) {
  const char* damaged[] = {"12ab56", "12345", "1234567", " 123456x", "１２３４５６", "-12345"};
  for (const char* code : damaged) {
    SCOPED_TRACE(code);
    WriteFile(setup_, std::string("[ACCOUNT]\r\nMARGIM=") + code + "\r\n");
    ScriptedFetcher fetcher;
    // Only the bare login URL is scripted, so a damaged code sent along would get no reply and the
    // login would fail.
    fetcher.On(kLogin, "3");  // only the request without a code is scripted
    fetcher.On(kUserData, "3,2099/12/31");
    AccountState account;
    LoginEnvironment env{fetcher, sleeper_, kBases, setup_};
    EXPECT_TRUE(PressLogin(env, {"u1", "pw", false, 7}, account, view_).loggedIn);
    EXPECT_EQ(fetcher.Urls().front(), kLogin);
    EXPECT_TRUE(IsSessionCode(Setting("MARGIM"))) << Setting("MARGIM");
  }
  // A leading zero still passes IsSessionCode.
  EXPECT_TRUE(IsSessionCode("012345"));
}

// The same rule against the practice server with the real CWebGrab. Each round starts from an
// empty or bad stored code; the login must still succeed, leave a valid code and then log out.
TEST(ServiceLoginTest, ADamagedStoredCodeNeverBarsTheAccount) {
  // Against the practice service: the account logs in and out again and
  // again, each time with a settings file whose code went bad meanwhile.
  PracticeServer& server = PracticeServer::Shared();
  // Stops with the server's error text when the practice server is not available.
  ASSERT_TRUE(server.ok()) << server.error();
  const ServiceBases bases = server.Bases();
  const auto setup = FreshDir() / "setup.ini";
  for (const char* code : {"", "12ab56", "99999", "1234567"}) {
    SCOPED_TRACE(code);
    WriteFile(setup, std::string("[ACCOUNT]\r\nMARGIM=") + code + "\r\n");
    CWebGrab grab;
    RecordingSleeper sleeper;
    RecordingLoginView view;
    AccountState account;
    const LoginEnvironment env{grab, sleeper, bases, setup};
    // On failure, the last login status is printed.
    ASSERT_TRUE(
        PressLogin(env, {"trader4", PracticeServer::kTraderPassword, false, 11}, account, view)
            .loggedIn)
        << view.statuses.back();
    EXPECT_TRUE(IsSessionCode(ReadProfileString(setup, "ACCOUNT", "MARGIM")));
    // Logging out ends each round so the account is free for the next login. The service-flow test
    // shows that a login with a different stored code is refused while the account is logged in.
    EXPECT_EQ(SendLogout(grab, bases, account), LogoutReply::LoggedOut);
  }
}

// Feeds seeds 0 to 99999 through MakeSessionCode. Every result must be six characters between
// 100000 and 999999.
TEST(SessionCodeTest, AlwaysSixDigitsInRangeAcrossTheWholeDraw) {
  // Draws near the top of 0..32767 overflow 32 bits when multiplied by 899999.
  int low = 999999, high = 0;
  for (uint32_t seed = 0; seed < 100000; ++seed) {
    const std::string code = MakeSessionCode(seed);
    ASSERT_EQ(code.size(), 6u) << seed;
    // stoi runs after the length check, so a non-numeric code fails the test by throwing.
    const int value = std::stoi(code);
    ASSERT_GE(value, 100000) << seed;
    ASSERT_LE(value, 999999) << seed;
    low = std::min(low, value);
    high = std::max(high, value);
  }
  // A low under 110000 and a high over 990000 show the draw reaches close to both ends of the
  // range.
  EXPECT_LT(low, 110000);
  EXPECT_GT(high, 990000);
}

// OpenLoginDialog offers the stored ID only when SAVEACCOUNT is 1. The help URLs join the first
// base and the page name with a backslash, as the expected strings show.
TEST(LoginDialogTest, OpensWithTheRememberedAccount) {
  const auto dir = FreshDir();
  const auto setup = dir / "setup.ini";
  WriteFile(setup, "[ACCOUNT]\r\nID=kept\r\nSAVEACCOUNT=1\r\n");
  AccountState account;
  LoginDialogStart start = OpenLoginDialog(setup, account);
  EXPECT_TRUE(start.remember);
  EXPECT_EQ(start.userId, "kept");
  EXPECT_EQ(account.userId, "kept");

  // SAVEACCOUNT=0: no ID is offered even though ID=kept is still stored.
  WriteFile(setup, "[ACCOUNT]\r\nID=kept\r\nSAVEACCOUNT=0\r\n");
  AccountState other;
  start = OpenLoginDialog(setup, other);
  EXPECT_FALSE(start.remember);
  EXPECT_EQ(start.userId, "");
  EXPECT_EQ(ManualUrl(kBases), "http://p\\software-doc.php");
  EXPECT_EQ(UpdateHistoryUrl(kBases), "http://p\\software-history.php");
  EXPECT_EQ(HomePageUrl(kBases), "http://p");
}

// The logout side of closing the main window.
class CloseRequestTest : public ::testing::Test {
 protected:
  // MARGIN starts at 100000 with realised -2400 and floating +1000. A completed logout is
  // therefore expected to store 100000 - 2400 + 1000 = 98600.
  void SetUp() override {
    setup_ = FreshDir() / "setup.ini";
    WriteFile(setup_, "[ACCOUNT]\r\nMARGIN=100000\r\n");
    account_.userId = "u1";
    account_.password = "pw";
    account_.loggedIn = true;
    figures_.marginBalance = 100000;
    figures_.realisedPnl = -2400;
    figures_.floatingPnl = 1000;  // an open position is not closed; its result counts
  }

  // student decides whether the leave request is also sent. endOfSystemSession selects the path
  // that retries and asks nothing.
  CloseOutcome Close(bool student, bool endOfSystemSession) {
    CloseEnvironment env{fetcher_, prompter_, kBases, setup_};
    return RunCloseRequest(env, account_, student, endOfSystemSession, figures_);
  }

  std::string Margin() const { return ReadProfileString(setup_, "ACCOUNT", "MARGIN"); }

  // Logout and leave URLs for user u1, matched exactly by the scripted fetcher.
  const std::string kLogout = "http://p/net_Logout_Future.php?id=u1&pwd=pw";
  const std::string kLeave = "http://p/net_StudentInOut.asp?id=u1&pwd=pw&mode=out";
  std::filesystem::path setup_;
  ScriptedFetcher fetcher_;
  ScriptedPrompter prompter_;
  AccountState account_;
  AccountFigures figures_;
};

// An account that is not logged in closes at once: no question, no request, and the margin is
// untouched.
TEST_F(CloseRequestTest, NotLoggedInClosesWithoutAskingOrWriting) {
  account_.loggedIn = false;
  const CloseOutcome outcome = Close(false, false);
  EXPECT_TRUE(outcome.close);
  EXPECT_FALSE(outcome.showLogoutDialog);
  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_TRUE(fetcher_.Urls().empty());
  EXPECT_EQ(Margin(), "100000");
}

// Answering No keeps the window open and the margin unchanged. Yes with reply "0" closes, shows
// the logout dialog and stores 98600. Reply "1" or a failed fetch keeps the window open with a
// warning and the old margin. The leave request goes out only for a student whose logout
// succeeded.
TEST_F(CloseRequestTest, ConfirmedLogoutFoldsTheResultIntoTheMargin) {
  const struct {
    const char* name;
    PromptAnswer answer;
    std::vector<ScriptedFetcher::Reply> replies;
    bool student;
    bool closes;
    std::vector<std::string> messages;  // after the question
    std::string margin;
  } cases[] = {
      {"no", PromptAnswer::No, {ScriptedFetcher::Body("0")}, false, false, {}, "100000"},
      {"logged out", PromptAnswer::Yes, {ScriptedFetcher::Body("0")}, false, true, {}, "98600"},
      {"refused",
       PromptAnswer::Yes,
       {ScriptedFetcher::Body("1")},
       false,
       false,
       {kLogoutRefused},
       "100000"},
      {"no connection",
       PromptAnswer::Yes,
       {ScriptedFetcher::Failure()},
       false,
       false,
       {kLogoutNoConnection},
       "100000"},
      {"student", PromptAnswer::Yes, {ScriptedFetcher::Body("0")}, true, true, {}, "98600"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case restarts from the fixture values because a successful case rewrites MARGIN.
    SetUp();
    fetcher_.Reset();
    prompter_ = ScriptedPrompter();
    fetcher_.On(kLogout, c.replies);
    fetcher_.On(kLeave, "OK");
    prompter_.answers = {c.answer};
    const CloseOutcome outcome = Close(c.student, false);
    EXPECT_EQ(outcome.close, c.closes);
    EXPECT_EQ(outcome.showLogoutDialog, c.closes);
    // The first prompt is always the logout confirmation under the notice caption; every later
    // prompt must carry the warning caption.
    ASSERT_GE(prompter_.shown.size(), 1u);
    EXPECT_EQ(prompter_.shown[0].text, kConfirmLogout);
    EXPECT_EQ(prompter_.shown[0].caption, kCaptionNotice);
    std::vector<std::string> messages;
    for (size_t i = 1; i < prompter_.shown.size(); ++i) {
      messages.push_back(prompter_.shown[i].text);
      EXPECT_EQ(prompter_.shown[i].caption, kCaptionWarning);
    }
    EXPECT_EQ(messages, c.messages);
    EXPECT_EQ(Margin(), c.margin);
    // CountStartingWith counts requests by URL prefix, so exactly one leave request is expected
    // for the student case and none otherwise.
    EXPECT_EQ(fetcher_.CountStartingWith(kLeave), c.student && c.closes ? 1 : 0);
  }
}

// At the end of a system session, a refused logout is tried five times in all. The window then
// closes anyway with no prompt, still sends the student's leave request and still stores 98600.
TEST_F(CloseRequestTest, EndOfSystemSessionTriesFiveTimesAndClosesAnyway) {
  fetcher_.On(kLogout, {ScriptedFetcher::Body("1")});
  fetcher_.On(kLeave, "OK");
  const CloseOutcome outcome = Close(true, true);
  EXPECT_TRUE(outcome.close);
  EXPECT_TRUE(prompter_.shown.empty());
  EXPECT_EQ(fetcher_.CountStartingWith(kLogout), 5);
  EXPECT_EQ(fetcher_.CountStartingWith(kLeave), 1);
  EXPECT_EQ(Margin(), "98600");

  // A failure followed by "0": retrying stops once the logout succeeds, after two requests.
  fetcher_.Reset();
  fetcher_.On(kLogout, {ScriptedFetcher::Failure(), ScriptedFetcher::Body("0")});
  SetUp();
  Close(false, true);
  EXPECT_EQ(fetcher_.CountStartingWith(kLogout), 2);
}

}  // namespace
}  // namespace kestrel::test
