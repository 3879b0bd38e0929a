// Clients that try to wear the service down: floods of password checks for
// unknown ids, connections that send their request a byte at a time, and
// requests with endless headers. Others must still be served meanwhile.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>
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

class HostileClientTest : public ServiceFixture {};

// Connections that send a byte now and then and never finish their request.
class SlowClients {
 public:
  SlowClients(int port, int count) : connections_(static_cast<size_t>(count)) {
    for (RawConnection& connection : connections_) {
      ok_ = ok_ && connection.Connect(port) &&
            connection.Send("GET /net_GetHisYear.asp HTTP/1.1\r\nX-Slow: ");
    }
    trickle_ = std::thread([this] {
      while (!stop_) {
        for (RawConnection& connection : connections_) connection.Send("x", milliseconds(100));
        for (int i = 0; i < 10 && !stop_; ++i) std::this_thread::sleep_for(milliseconds(100));
      }
    });
  }
  ~SlowClients() {
    stop_ = true;
    trickle_.join();
  }
  bool ok() const { return ok_; }
  // How many the service has closed, waiting for them up to the time given.
  int Dropped(seconds limit) {
    const auto giveUp = Clock::now() + limit;
    int dropped = 0;
    for (RawConnection& connection : connections_) {
      const auto left = std::chrono::duration_cast<milliseconds>(giveUp - Clock::now());
      if (connection.WaitClosed(std::max(left, milliseconds(0)))) ++dropped;
    }
    return dropped;
  }

 private:
  std::vector<RawConnection> connections_;
  bool ok_ = true;
  std::atomic<bool> stop_{false};
  std::thread trickle_;
};

// With a deadline far off, slow clients must still not keep others waiting:
// they hold no request thread while they send.
class PatientServerTest : public ServiceFixture {
 protected:
  ServerOptions ServerSettings() override {
    ServerOptions options;
    options.connections.requestTimeout = std::chrono::minutes(2);
    return options;
  }
};

TEST_F(PatientServerTest, SlowClientsDoNotKeepOthersWaiting) {
  SlowClients slow(server_->port(), 70);
  ASSERT_TRUE(slow.ok());
  const Timed other = TimedGet(server_->port(), "/net_GetHisYear.asp", 30);
  EXPECT_EQ(other.answer.body, "2013,2012,");
  EXPECT_LT(other.seconds, 15.0) << "slow clients held every request thread";
}

// With a short deadline they are dropped although they keep sending.
class StrictServerTest : public ServiceFixture {
 protected:
  ServerOptions ServerSettings() override {
    ServerOptions options;
    options.connections.requestTimeout = std::chrono::seconds(1);
    return options;
  }
};

TEST_F(StrictServerTest, SlowClientsAreDroppedAtTheDeadline) {
  SlowClients slow(server_->port(), 70);
  ASSERT_TRUE(slow.ok());
  EXPECT_EQ(slow.Dropped(seconds(30)), 70);
  EXPECT_EQ(Body("/net_GetHisYear.asp"), "2013,2012,");
}

// Header lines are bounded in number and in size; the service says so with 431
// and keeps nothing of them.
TEST_F(HostileClientTest, OversizedHeadersAreRefusedWith431) {
  struct Case {
    const char* what;
    int lines;
    size_t lineSize;
    int status;
  };
  const Case cases[] = {
      {"a browser's worth of headers", 20, 40, 200},
      {"too many lines", 200, 20, 431},
      {"thousands of lines", 5000, 20, 431},
      {"too many bytes in a few lines", 4, 7000, 431},
      {"one line longer than any", 1, 9000, 431},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string request = "GET /net_GetHisYear.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    for (int i = 0; i < c.lines; ++i)
      request += "X-Pad-" + std::to_string(i) + ": " + std::string(c.lineSize, 'p') + "\r\n";
    request += "Connection: close\r\n\r\n";
    RawConnection connection;
    ASSERT_TRUE(connection.Connect(server_->port()));
    connection.Send(request);
    const RawConnection::Reply reply = connection.Read(milliseconds(20000));
    EXPECT_EQ(reply.status, c.status);
    if (c.status == 200) {
      EXPECT_EQ(reply.body, "2013,2012,");
    }
  }

  // A client that never ends its headers is cut off long before it is done.
  RawConnection endless;
  ASSERT_TRUE(endless.Connect(server_->port()));
  ASSERT_TRUE(endless.Send("GET /net_GetHisYear.asp HTTP/1.1\r\n"));
  const std::string chunk = [] {
    std::string lines;
    for (int i = 0; i < 1024; ++i) lines += "X-Endless: " + std::string(52, 'e') + "\r\n";
    return lines;
  }();
  constexpr size_t kGoal = 48u << 20;
  size_t sent = 0;
  while (sent < kGoal && endless.Send(chunk, milliseconds(5000))) sent += chunk.size();
  EXPECT_LT(sent, kGoal / 2) << "the service read " << sent << " bytes of headers";
  EXPECT_EQ(Body("/net_GetHisYear.asp"), "2013,2012,");
}

// The body of a GET is bounded too.
TEST_F(HostileClientTest, OversizedBodiesAreRefused) {
  struct Case {
    const char* what;
    std::string extra;
    std::string body;
    int status;
  };
  const Case cases[] = {
      {"a small body", "Content-Length: 5\r\n", "hello", 200},
      {"a body over the limit", "Content-Length: 9000\r\n", std::string(9000, 'b'), 413},
      {"a length too large to hold", "Content-Length: 99999999999999999999\r\n", "", 413},
      {"a chunked body", "Transfer-Encoding: chunked\r\n", "5\r\nhello\r\n0\r\n\r\n", 411},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection connection;
    ASSERT_TRUE(connection.Connect(server_->port()));
    connection.Send("GET /net_GetHisYear.asp HTTP/1.1\r\nHost: 127.0.0.1\r\n" + c.extra +
                    "Connection: close\r\n\r\n" + c.body);
    const RawConnection::Reply reply = connection.Read(milliseconds(20000));
    EXPECT_EQ(reply.status, c.status);
  }
}

}  // namespace
}  // namespace kestrel::service::test
