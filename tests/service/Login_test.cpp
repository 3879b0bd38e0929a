// The login code rules: the one-place session code, the lock after wrong
// passwords, expiry, and how accounts are stored.
#include <gtest/gtest.h>

#include "ServiceFixture.h"

namespace kestrel::service::test {
namespace {

// One request target and the exact body the service must answer it with; Run plays these in order.
struct Step {
  const char* target;
  const char* reply;
};

class LoginTest : public ServiceFixture {
 protected:
  // Each step goes through Body against the same running service, so every step sees the changes
  // the earlier ones made; SCOPED_TRACE names the target of any failing step.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.target);
      EXPECT_EQ(Body(step.target), step.reply);
    }
  }
};

// Login answers 3 when it takes the account and 1 when another code holds it. A login made while
// no code is held takes the account, and writing a code then ties the account to that code.
// Writing a code after a logout, before a new login, answers ERROR. Only a logout, or an unlock
// that carries the owner's password, frees the account again.
TEST_F(LoginTest, SessionCodeHoldsTheAccountForOnePlace) {
  Run({
      {"/net_Login_Future.php?id=demo&pwd=demo&code=", "3"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=", "3"},  // no code held yet
      {"/net_WriteValidCode_Future.php?id=demo&pwd=demo&code=222222", "OK"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=222222", "3"},  // same computer again
      {"/net_Login_Future.php?id=demo&pwd=demo&code=333333", "1"},  // another computer
      {"/net_Login_Future.php?id=demo&pwd=demo&code=", "1"},        // a new computer
      {"/net_Logout_Future.php?id=demo&pwd=demo", "0"},
      {"/net_Logout_Future.php?id=demo&pwd=demo", "0"},
      {"/net_WriteValidCode_Future.php?id=demo&pwd=demo&code=555555", "ERROR"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=333333", "3"},  // released by the logout
      {"/net_WriteValidCode_Future.php?id=demo&pwd=demo&code=444444", "OK"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=222222", "1"},
      {"/net_UnlockUser.asp?ID=demo", "ERROR"},  // not by just anyone
      {"/net_Login_Future.php?id=demo&pwd=demo&code=222222", "1"},
      {"/net_UnlockUser.asp?ID=demo&pwd=demo", "OK"},  // released by its owner
      {"/net_Login_Future.php?id=demo&pwd=demo&code=222222", "3"},
  });
}

// With no code held, a code that is not six digits (12ab, 1234567) still logs in. Once 222222 is
// held, 22222 and 222222x do not match it, while the %32 escapes decode to 222222 and match. After
// the logout, +22222 keeps its '+' and logs in only because the account is free.
TEST_F(LoginTest, ADamagedSessionCodeCountsAsNoCode) {
  Run({
      // Free: the login is taken and holds the account without a code...
      {"/net_Login_Future.php?id=demo&pwd=demo&code=12ab", "3"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=1234567", "3"},
      // ...until the client writes its fresh one.
      {"/net_WriteValidCode_Future.php?id=demo&pwd=demo&code=222222", "OK"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=22222", "1"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=%32%32%32%32%32%32", "3"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=222222x", "1"},
      {"/net_Logout_Future.php?id=demo&pwd=demo", "0"},
      {"/net_Login_Future.php?id=demo&pwd=demo&code=+22222", "3"},
  });
}

// Expired, garbled, wrong or missing inputs still get one of the four login codes, never error
// text or an empty body.
TEST_F(LoginTest, OnlyTheFourLoginCodesAreEverAnswered) {
  AccountStore& accounts = service_->accounts();
  // Add answers an empty string on success and error text otherwise.
  ASSERT_EQ(accounts.Add("lapsed", "pw", "1", "2013/12/31", ""), "");
  const char* targets[] = {
      "/net_Login_Future.php?id=lapsed&pwd=pw&code=",
      "/net_Login_Future.php?id=lapsed&pwd=pw&code=abcdef",
      "/net_Login_Future.php?id=demo&pwd=demo&code=%FF%FE",
      "/net_Login_Future.php?id=demo&pwd=demo&code=",
      "/net_Login_Future.php?id=demo&pwd=demo&code=999999",
      "/net_Login_Future.php?id=demo&pwd=x&code=",
      "/net_Login_Future.php?id=demo&pwd=demo",
  };
  for (const char* target : targets) {
    SCOPED_TRACE(target);
    const std::string reply = Body(target);
    EXPECT_TRUE(reply == "0" || reply == "1" || reply == "2" || reply == "3") << reply;
  }
}

// Four wrong passwords followed by the right one set the count back to zero. Failures are counted
// across the login, data, student and logout pages alike, and the fifth in a row locks the
// account. After that even the right password gets 2 until a teacher unlocks it.
TEST_F(LoginTest, FiveWrongPasswordsInARowLockTheAccount) {
  Run({
      {"/net_Login_Future.php?id=student1&pwd=a&code=", "0"},
      {"/net_Login_Future.php?id=student1&pwd=b&code=", "0"},
      {"/net_Login_Future.php?id=student1&pwd=c&code=", "0"},
      {"/net_Login_Future.php?id=student1&pwd=d&code=", "0"},
      {"/net_Login_Future.php?id=student1&pwd=student&code=", "3"},  // resets the count
      {"/net_Login_Future.php?id=student1&pwd=a&code=", "0"},
      {"/net_GetUserData_Future.php?id=student1&pwd=b", "ERROR"},  // every page counts
      {"/net_StudentS1.asp?id=student1&pwd=c", "ERROR"},
      {"/net_Logout_Future.php?id=student1&pwd=d", "ERROR"},
      {"/net_Login_Future.php?id=student1&pwd=e&code=", "0"},
      {"/net_Login_Future.php?id=student1&pwd=student&code=", "2"},  // locked
      {"/net_GetUserData_Future.php?id=student1&pwd=student", "ERROR"},
      {"/net_StudentInOut.asp?id=student1&pwd=student&mode=in", "ERROR"},
      {"/net_UnlockUser.asp?ID=student1&by=teacher&pwd=teacher", "OK"},
      {"/net_Login_Future.php?id=student1&pwd=student&code=", "3"},
  });
}

// These two cases put the fixture's day at 2014/01/01: an expiry on that day still logs in, one on
// the day before answers 2.
TEST_F(LoginTest, ExpiryEndsLoginOnTheDayAfter) {
  AccountStore& accounts = service_->accounts();
  ASSERT_EQ(accounts.Add("today", "pw", "1", "2014/01/01", ""), "");
  ASSERT_EQ(accounts.Add("yesterday", "pw", "1", "2013/12/31", ""), "");
  EXPECT_EQ(Body("/net_Login_Future.php?id=today&pwd=pw&code="), "3");
  EXPECT_EQ(Body("/net_Login_Future.php?id=yesterday&pwd=pw&code="), "2");
  // The data page still answers an expired account with its rights and expiry.
  EXPECT_EQ(Body("/net_GetUserData_Future.php?id=yesterday&pwd=pw"), "1,2013/12/31");
}

// Both seeded accounts have the password student, so equal hashes would mean the salt is missing
// or shared.
TEST_F(LoginTest, PasswordsAreStoredAsSaltedHashesOnly) {
  Database& db = service_->database();
  auto lock = db.Lock();
  Statement select =
      db.Prepare("SELECT id, pwhash FROM accounts WHERE id IN ('student1', 'student2')");
  std::vector<std::string> hashes;
  while (select.Step()) {
    const std::string hash = select.Text(1);
    // rfind at position 0 checks the prefix: the stored text must start with the argon2id tag and
    // must not contain the plain password.
    EXPECT_EQ(hash.rfind("$argon2id$", 0), 0u) << hash;
    EXPECT_EQ(hash.find("student"), std::string::npos);
    hashes.push_back(hash);
  }
  ASSERT_EQ(hashes.size(), 2u);
  EXPECT_NE(hashes[0], hashes[1]);  // same password, different salt
}

// Each bad value must be refused with error text, and a refused add must leave nothing behind; the
// setters refuse unknown ids and rights outside the allowed set.
TEST_F(LoginTest, AdministrationRefusesBadValues) {
  AccountStore& accounts = service_->accounts();
  struct Case {
    const char* id;
    const char* password;
    const char* rights;
    const char* expiry;
    const char* className;
  };
  // Ids with a space or a comma, passwords with &, #, % or a space, rights of 34 or empty,
  // impossible or unparsable dates, a class containing '|' and a duplicate id are all refused.
  const Case bad[] = {
      {"", "pw", "1", "2099/12/31", ""},
      {"has space", "pw", "1", "2099/12/31", ""},
      {"comma,id", "pw", "1", "2099/12/31", ""},
      {"demo", "pw", "1", "2099/12/31", ""},  // exists already
      {"x", "", "1", "2099/12/31", ""},
      {"x", "a&b", "1", "2099/12/31", ""},
      {"x", "a#b", "1", "2099/12/31", ""},
      {"x", "50%", "1", "2099/12/31", ""},
      {"x", "two words", "1", "2099/12/31", ""},
      {"x", "pw", "34", "2099/12/31", ""},
      {"x", "pw", "", "2099/12/31", ""},
      {"x", "pw", "1", "2099/02/30", ""},
      {"x", "pw", "1", "tomorrow", ""},
      {"x", "pw", "1", "2099/12/31", "a|b"},
  };
  for (const Case& c : bad) {
    SCOPED_TRACE(std::string(c.id) + " " + c.password + " " + c.rights + " " + c.expiry);
    EXPECT_NE(accounts.Add(c.id, c.password, c.rights, c.expiry, c.className), "");
  }
  EXPECT_FALSE(accounts.Find("x"));
  EXPECT_NE(accounts.SetPassword("nobody", "pw"), "");
  EXPECT_NE(accounts.SetRights("demo", "44"), "");
  EXPECT_NE(accounts.SetClass("nobody", "A"), "");
  EXPECT_FALSE(accounts.Unlock("nobody"));

  // A '+' is allowed in a password, and because the target parser keeps '+' as typed, the same
  // text works at login.
  ASSERT_EQ(accounts.SetPassword("demo", "n3w+pass"), "");
  EXPECT_EQ(Body("/net_Login_Future.php?id=demo&pwd=demo&code="), "0");
  EXPECT_EQ(Body("/net_Login_Future.php?id=demo&pwd=n3w+pass&code="), "3");
}

}  // namespace
}  // namespace kestrel::service::test
