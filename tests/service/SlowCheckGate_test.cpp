// The line for slow password checks: a few run, a few wait, the rest are
// turned away at once; unknown ids stand in the same line as wrong passwords.
#include <gtest/gtest.h>

#include <thread>

#include "ServiceFixture.h"
#include "service/SlowCheckGate.h"

namespace kestrel::service::test {
namespace {

// Bounded: the other thread gets there at once.
bool AwaitWaiting(const SlowCheckGate& gate, int count) {
  for (int i = 0; i < 100000 && gate.waiting() != count; ++i) std::this_thread::yield();
  return gate.waiting() == count;
}

TEST(SlowCheckGateTest, BeyondTheWaitingLineCallersAreTurnedAwayAtOnce) {
  SlowCheckGate gate(2, 1);
  SlowCheckGate::Pass first = gate.Enter();
  SlowCheckGate::Pass second = gate.Enter();
  ASSERT_TRUE(first && second);
  bool waiterAdmitted = false;
  std::thread waiter([&] { waiterAdmitted = static_cast<bool>(gate.Enter()); });
  ASSERT_TRUE(AwaitWaiting(gate, 1));
  EXPECT_FALSE(gate.Enter());  // the line is full: no wait
  EXPECT_EQ(gate.running(), 2);
  first = SlowCheckGate::Pass();  // a turn ends: the waiter goes
  waiter.join();
  EXPECT_TRUE(waiterAdmitted);
  EXPECT_EQ(gate.waiting(), 0);
  EXPECT_EQ(gate.running(), 1);
}

// Unknown ids are checked against a dummy of the stored accounts' cost, read
// from their hashes.
TEST(PasswordCostTest, TheCostIsReadFromTheStoredHash) {
  const PasswordHasher cheap(PasswordHasher::Cost::kCheap);
  const auto cost = PasswordHasher::CostOf(cheap.Hash("pw"));
  ASSERT_TRUE(cost);
  EXPECT_EQ(cost->first, 1u);
  EXPECT_EQ(cost->second, 8192u);
  const auto interactive = PasswordHasher::CostOf("$argon2id$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA");
  ASSERT_TRUE(interactive);
  EXPECT_EQ(interactive->first, 2u);
  EXPECT_EQ(interactive->second, 64u << 20);
  for (const char* other :
       {"", "$argon2i$v=19$m=65536,t=2,p=1$c2FsdA$aGFzaA",
        "$argon2id$v=19$m=65536,t=2,p=4$c2FsdA$aGFzaA", "$argon2id$v=19$m=x,t=2,p=1$",
        "$argon2id$v=19$m=99999999999999,t=2,p=1$", "$argon2id$v=19$m=65536,t=0,p=1$"}) {
    SCOPED_TRACE(other);
    EXPECT_FALSE(PasswordHasher::CostOf(other));
  }
}

// A service whose line for slow checks has no room to wait.
class BusyCheckTest : public ServiceFixture {
 protected:
  ServiceOptions Options() override {
    ServiceOptions options = CheapOptions();
    options.checksWaiting = 0;
    return options;
  }
  // Takes every turn of the gate.
  std::vector<SlowCheckGate::Pass> Occupy() {
    std::vector<SlowCheckGate::Pass> passes;
    while (auto pass = service_->hasher().gate().Enter()) passes.push_back(std::move(pass));
    return passes;
  }
};

TEST_F(BusyCheckTest, UnknownIdsAndWrongPasswordsAreTurnedAwayAlikeWhenTheLineIsFull) {
  AccountStore& accounts = service_->accounts();
  ASSERT_TRUE(accounts.Authenticate("demo", "demo").ok());  // proven: no slow check again
  {
    const auto passes = Occupy();
    EXPECT_THROW(accounts.Authenticate("nobody", "guess"), ServiceBusy);
    EXPECT_THROW(accounts.Authenticate("demo", "wrong"), ServiceBusy);
    EXPECT_THROW(accounts.UnlockByOwner("nobody", "guess"), ServiceBusy);
    EXPECT_TRUE(accounts.Authenticate("demo", "demo").ok());

    // Every page answers the same error reply, whatever the id.
    for (const char* target :
         {"/net_Login_Future.php?id=nobody&pwd=guess&code=",
          "/net_Login_Future.php?id=student1&pwd=guess&code=",
          "/net_GetUserData_Future.php?id=student1&pwd=guess",
          "/net_StudentS1.asp?id=nobody&pwd=guess",
          "/net_GetFileName_Future.php?id=nobody&pwd=guess&SelDate=2013/05/06"}) {
      SCOPED_TRACE(target);
      const Answer answer = Get(target);
      EXPECT_EQ(answer.status, 503);
      EXPECT_EQ(answer.body, "ERROR");
    }
    EXPECT_EQ(Body("/net_GetUserData_Future.php?id=demo&pwd=demo"), "1,2099/12/31");
  }
  // Turned away is not a wrong password: nothing counted towards the lock.
  for (int i = 0; i < AccountStore::kMaxFailedLogins - 1; ++i)
    EXPECT_EQ(accounts.Authenticate("student1", "wrong").status, AuthStatus::kWrongPassword);
  EXPECT_FALSE(accounts.Find("student1")->locked);
  EXPECT_EQ(accounts.Authenticate("nobody", "guess").status, AuthStatus::kUnknown);
}

}  // namespace
}  // namespace kestrel::service::test
