// Who may unlock an account: its owner with its password, or an instructor of
// the class it belongs to; anyone else is refused, and an address that keeps
// failing has to wait longer and longer.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>

#include "ServiceFixture.h"

namespace kestrel::service::test {
namespace {

struct Step {
  const char* target;
  const char* reply;
};

class UnlockTest : public ServiceFixture {
 protected:
  using Clock = std::chrono::steady_clock;

  ServiceOptions Options() override {
    ServiceOptions options = CheapOptions();
    options.now = [this] { return Clock::time_point(std::chrono::milliseconds(nowMs_.load())); };
    return options;
  }
  void Advance(int64_t ms) { nowMs_ += ms; }

  void SetUp() override {
    ServiceFixture::SetUp();
    AccountStore& accounts = service_->accounts();
    ASSERT_EQ(accounts.Add("teacherB", "teacherB", "4", "2099/12/31", "B"), "");
    ASSERT_EQ(accounts.Add("studentB", "student", "3", "2099/12/31", "B"), "");
  }

  void Lock(const std::string& id) {
    for (int i = 0; i < AccountStore::kMaxFailedLogins; ++i)
      ASSERT_EQ(Body("/net_Login_Future.php?id=" + id + "&pwd=wrong&code="), "0");
    ASSERT_EQ(Body("/net_Login_Future.php?id=" + id + "&pwd=wrong&code="), "2");
  }

  // Each step an hour after the last: failures are long forgotten.
  void Run(const std::vector<Step>& steps) {
    for (const Step& step : steps) {
      SCOPED_TRACE(step.target);
      Advance(3600 * 1000);
      EXPECT_EQ(Body(step.target), step.reply);
    }
  }

  std::atomic<int64_t> nowMs_{1000000};
};

TEST_F(UnlockTest, OnlyTheOwnerOrAnInstructorOfItsClassMayUnlock) {
  Lock("student1");
  Run({
      {"/net_UnlockUser.asp?ID=student1", "ERROR"},
      {"/net_UnlockUser.asp?ID=student1&pwd=wrong", "ERROR"},
      {"/net_UnlockUser.asp?ID=student1&by=teacherB&pwd=teacherB", "ERROR"},  // another class
      {"/net_UnlockUser.asp?ID=student1&by=student2&pwd=student", "ERROR"},   // not an instructor
      {"/net_UnlockUser.asp?ID=student1&by=teacher&pwd=wrong", "ERROR"},
      {"/net_UnlockUser.asp?ID=student1&by=nobody&pwd=teacher", "ERROR"},
      {"/net_Login_Future.php?id=student1&pwd=student&code=", "2"},  // still locked
      {"/net_UnlockUser.asp?ID=student1&by=teacher&pwd=teacher", "OK"},
      {"/net_Login_Future.php?id=student1&pwd=student&code=", "3"},
  });
  Lock("studentB");
  Run({
      {"/net_UnlockUser.asp?ID=studentB&pwd=student", "OK"},  // its own password
      {"/net_Login_Future.php?id=studentB&pwd=student&code=", "3"},
  });
  Run({
      // An instructor unlocks students of its class only.
      {"/net_UnlockUser.asp?ID=demo&by=teacher&pwd=teacher", "ERROR"},
      {"/net_UnlockUser.asp?ID=teacherB&by=teacher&pwd=teacher", "ERROR"},
      {"/net_UnlockUser.asp?ID=nobody&by=teacher&pwd=teacher", "ERROR"},
      {"/net_UnlockUser.asp?ID=nobody&pwd=teacher", "ERROR"},
  });
}

// Unlocking also releases the one-place hold, so a stranger must not be able
// to free someone else's place.
TEST_F(UnlockTest, AStrangerCannotReleaseAnotherUsersPlace) {
  LogIn("student2", "student", "123456");
  Run({
      {"/net_UnlockUser.asp?ID=student2", "ERROR"},
      {"/net_UnlockUser.asp?ID=student2&pwd=guess", "ERROR"},
      {"/net_Login_Future.php?id=student2&pwd=student&code=654321", "1"},  // still held
  });
}

TEST_F(UnlockTest, AnAddressThatKeepsFailingWaitsLongerEachTime) {
  Lock("student1");
  const std::string wrong = "/net_UnlockUser.asp?ID=student1&pwd=guess";
  const std::string right = "/net_UnlockUser.asp?ID=student1&by=teacher&pwd=teacher";
  struct Timed {
    int64_t afterMs;  // since the step before
    std::string target;
    const char* reply;
  };
  const Timed steps[] = {
      {0, wrong, "ERROR"},  // three failures come free
      {0, wrong, "ERROR"},
      {0, wrong, "ERROR"},
      {0, wrong, "ERROR"},    // the fourth: one second's wait
      {900, right, "ERROR"},  // refused unchecked while waiting
      {100, wrong, "ERROR"},  // two seconds now
      {1900, right, "ERROR"},
      {100, wrong, "ERROR"},  // four
      {3900, right, "ERROR"},
      {100, right, "OK"},
      {0, "/net_Login_Future.php?id=student1&pwd=student&code=", "3"},
  };
  for (const Timed& step : steps) {
    SCOPED_TRACE(step.target);
    Advance(step.afterMs);
    EXPECT_EQ(Body(step.target), step.reply);
  }
  // Another address is not held back by this one's failures.
  Lock("student2");
  for (int i = 0; i < 6; ++i) EXPECT_EQ(Body(wrong), "ERROR");
  EXPECT_EQ(
      service_->router().Route("/net_UnlockUser.asp?ID=student2&pwd=student", "10.1.2.3").body,
      "OK");
  EXPECT_EQ(Body("/net_UnlockUser.asp?ID=student2&pwd=student"), "ERROR");
  // The failures are forgotten after a quarter of an hour.
  Advance(15 * 60 * 1000);
  EXPECT_EQ(Body("/net_UnlockUser.asp?ID=student2&pwd=student"), "OK");
}

}  // namespace
}  // namespace kestrel::service::test
