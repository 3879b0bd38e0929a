#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>
#include <vector>

#include "service/RequestHead.h"

namespace kestrel::service {

// A client's connection between its requests.
struct ClientConnection {
  int fd = -1;
  std::string pending;  // received beyond the requests handed out so far
  int served = 0;       // requests answered on it
};

// One whole request as received: the head to parse, the body already read and
// dropped (the service takes none).
struct ReceivedRequest {
  ClientConnection connection;
  std::string head;
};

struct ConnectionLimits {
  HeadLimits head;
  // A request's head and body must have arrived this long after the
  // connection became ready for it, however steadily the bytes come.
  std::chrono::milliseconds requestTimeout{10000};
  // A kept-alive connection that starts no new request in this time is closed.
  std::chrono::milliseconds keepAliveTimeout{2000};
  // After a refusal the rest of what the client sends is read and dropped for
  // this long (or up to lingerBytes), so that the refusal reaches it.
  std::chrono::milliseconds lingerTimeout{2000};
  size_t lingerBytes = 256 * 1024;
  // Connections open at once, handed out ones included. When full the oldest
  // one still sending its request is dropped for a new one.
  size_t maxConnections = 1000;
};

// Accepts connections and reads each request on one thread of its own, with
// non-blocking sockets, so that clients that send slowly or never finish hold
// no request thread: only whole requests are handed on. Enforces the limits
// and the deadlines above, answering 408, 411, 413, 414 or 431 itself.
// Run() is the loop's thread; Stop(), GiveBack() and Closed() may be called
// from any thread.
class ConnectionLoop {
 public:
  using Clock = std::chrono::steady_clock;
  // Receives each whole request on the loop's thread; must not block.
  using Handler = std::function<void(ReceivedRequest)>;

  ConnectionLoop(int listenSocket, ConnectionLimits limits, Handler handler);
  ~ConnectionLoop();
  ConnectionLoop(const ConnectionLoop&) = delete;
  ConnectionLoop& operator=(const ConnectionLoop&) = delete;

  // False when the loop could not be set up.
  bool Run();
  bool running() const { return running_; }
  bool stopping() const { return stopping_; }
  void Stop();
  // A served connection that stays open waits here for its next request.
  void GiveBack(ClientConnection connection);
  // A handed out connection was closed by whoever served it.
  void Closed();

 private:
  struct Waiting {
    ClientConnection connection;
    Clock::time_point since;  // ready for a request, or refused
    bool lingering = false;   // refused: reading until the client stops
    size_t dropped = 0;       // bytes read and dropped while lingering
  };

  void Wake();
  void Accept();
  void Watch(ClientConnection connection);
  void Read(int fd);
  void Examine(int fd);
  void Refuse(int fd, int status);
  void Close(int fd);
  void TakeReturns();
  void Sweep(Clock::time_point now);
  bool DropOldest();
  void Listen(bool on);

  const int listen_;
  const ConnectionLimits limits_;
  const Handler handler_;
  int epoll_ = -1;
  int wake_ = -1;
  std::atomic<bool> stopping_{false};
  std::atomic<bool> running_{false};
  bool listening_ = false;
  size_t open_ = 0;  // waiting here and handed out
  std::unordered_map<int, Waiting> waiting_;

  std::mutex returnsMutex_;
  std::vector<ClientConnection> returns_;
  size_t closedOutside_ = 0;
};

}  // namespace kestrel::service
