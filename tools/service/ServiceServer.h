#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <semaphore>
#include <string>
#include <thread>
#include <vector>

#include "service/ConnectionLoop.h"
#include "service/ServiceRouter.h"

namespace kestrel::service {

struct ServerOptions {
  size_t threads = 64;        // requests answered at once
  size_t streams = 4;         // files sent at once (the others wait their turn)
  bool logRequests = false;   // method, path (never the query), status, size
  WarningSink log = nullptr;  // where request lines go
  // A reply that makes no progress for this long is abandoned.
  std::chrono::milliseconds writeTimeout{10000};
  // Requests on one kept-alive connection before it is closed.
  int requestsPerConnection = 100;
  // Deadlines and sizes of what a request may send; maxConnections 0 takes it
  // from the process's limit of open files.
  ConnectionLimits connections{HeadLimits{},
                               std::chrono::milliseconds(10000),
                               std::chrono::milliseconds(2000),
                               std::chrono::milliseconds(2000),
                               256 * 1024,
                               0};
};

// The HTTP side. One thread accepts connections and reads requests (see
// ConnectionLoop), so a client that sends slowly never holds a request thread;
// whole GET and HEAD requests are answered by a pool of threads through the
// router, files streamed with their Content-Length. Other methods get 405,
// oversized requests 414, 431, 413 or 400.
class ServiceServer {
 public:
  explicit ServiceServer(ServiceRouter& router, ServerOptions options = {});
  ~ServiceServer();

  // Binds to host:port; port 0 takes any free port. Returns an error text,
  // empty on success.
  std::string Bind(const std::string& host, int port);
  int port() const { return port_; }

  // Serves on this thread until Stop(). False when it could not listen.
  bool Run();
  // Serves on a thread of its own; returns once requests are being accepted.
  void Start();
  // Stops accepting, finishes the requests in progress and returns. May be
  // called from any thread, also before Run.
  void Stop();

 private:
  class Listener;

  void Work();
  void Answer(ReceivedRequest request);

  ServiceRouter& router_;
  ServerOptions options_;
  std::counting_semaphore<> streams_;
  std::unique_ptr<Listener> server_;
  int port_ = 0;
  std::thread thread_;

  std::unique_ptr<ConnectionLoop> loop_;  // made by Bind

  std::mutex queueMutex_;
  std::condition_variable queued_;
  std::deque<ReceivedRequest> queue_;
  bool draining_ = false;
};

}  // namespace kestrel::service
