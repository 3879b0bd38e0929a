// Clients that try to wear the service down. Others must still be served
// meanwhile.
#include <gtest/gtest.h>

#include <chrono>
#include <vector>

#include "RawConnection.h"
#include "ServiceFixture.h"
#include "ServiceProcess.h"

namespace kestrel::service::test {
namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;
using std::chrono::seconds;

// A page without a password; the time it took to answer.
struct Timed {
  Answer answer;
  double seconds = 0;
};

Timed TimedGet(int port, const std::string& target, int limitSeconds) {
  httplib::Client client("127.0.0.1", port);
  client.set_url_encode(false);
  client.set_connection_timeout(limitSeconds);
  client.set_read_timeout(limitSeconds);
  Timed timed;
  const auto start = Clock::now();
  if (auto result = client.Get(target.c_str())) {
    timed.answer.status = result->status;
    timed.answer.body = result->body;
  }
  timed.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  return timed;
}

std::string GetRequest(const std::string& target) {
  return "GET " + target + " HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
}

// The real program with the real password cost: every unknown id costs a slow
// check, and only a few run at once.
TEST(HostileLoadTest, AFloodOfUnknownIdsIsTurnedAwayWhileOthersAreServed) {
  const std::filesystem::path folder = FreshDir();
  WriteSampleDataFolder(folder);
  std::string output;
  ASSERT_EQ(ServiceProcess::Run({"init", "--data", folder.string()}, &output), 0) << output;
  ServiceProcess service;
  ASSERT_TRUE(service.Serve(folder.string())) << service.startOutput();

  // Far more than the checks the service could finish in the time allowed below.
  constexpr int kFlood = 600;
  std::vector<RawConnection> flood(kFlood);
  for (int i = 0; i < kFlood; ++i) {
    ASSERT_TRUE(flood[i].Connect(service.port()));
    ASSERT_TRUE(flood[i].Send(GetRequest("/net_Login_Future.php?id=nobody" + std::to_string(i) +
                                         "&pwd=guess" + std::to_string(i) + "&code=")));
  }
  const Timed other = TimedGet(service.port(), "/net_GetHisYear.asp", 60);
  EXPECT_EQ(other.answer.body, "2013,2012,");
  EXPECT_LT(other.seconds, 15.0) << "a page waited behind the password checks";

  // Every one is answered: refused after its check, or turned away as busy.
  int busy = 0, refused = 0;
  for (RawConnection& connection : flood) {
    const RawConnection::Reply reply = connection.Read(milliseconds(60000));
    if (reply.status == 503 && reply.body == "ERROR") {
      ++busy;
    } else {
      EXPECT_EQ(reply.status, 200);
      EXPECT_EQ(reply.body, "0");
      ++refused;
    }
  }
  EXPECT_GT(busy, 0) << "the waiting line for password checks has no bound";
  EXPECT_GT(refused, 0);
  // Still a service: a real login goes through once the flood is over.
  EXPECT_EQ(
      TimedGet(service.port(), "/net_Login_Future.php?id=demo&pwd=demo&code=", 60).answer.body,
      "3");
}

}  // namespace
}  // namespace kestrel::service::test
