#include "service/ServiceServer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <semaphore>
#include <vector>

#include <httplib.h>

namespace kestrel::service {

namespace {

// Backlog for bursts of connections: a whole class polls at the same moment.
constexpr int kListenBacklog = 1024;

struct OpenFile {
  explicit OpenFile(int descriptor) : fd(descriptor) {}
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
  int fd;
};

void Apply(const Reply& reply, std::counting_semaphore<>& streams, httplib::Response& res) {
  res.status = reply.status;
  if (reply.file.empty()) {
    res.set_content(reply.body, reply.contentType);
    return;
  }
  // The path has its links resolved already; a link put there since is refused.
  auto file =
      std::make_shared<OpenFile>(::open(reply.file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
  struct stat info {};
  if (file->fd < 0 || ::fstat(file->fd, &info) != 0 || !S_ISREG(info.st_mode)) {
    const Reply missing = Reply::NotFound();
    res.status = missing.status;
    res.set_content(missing.body, missing.contentType);
    return;
  }
  // A few archives stream at a time: a whole class downloading at once would
  // otherwise crowd out the small page requests. The wait is bounded, so
  // clients that never read cannot hold the others back for long.
  struct Permit {
    bool asked = false;
    bool held = false;
  };
  auto permit = std::make_shared<Permit>();
  res.set_content_provider(
      static_cast<size_t>(info.st_size), reply.contentType,
      [file, permit, &streams](size_t offset, size_t length, httplib::DataSink& sink) {
        if (!permit->asked) {
          permit->asked = true;
          permit->held = streams.try_acquire_for(std::chrono::seconds(2));
        }
        // Large chunks: fewer system calls per archive.
        thread_local std::vector<char> buffer(256 * 1024);
        const size_t wanted = std::min(length, buffer.size());
        const ssize_t got = ::pread(file->fd, buffer.data(), wanted, static_cast<off_t>(offset));
        if (got <= 0) return false;
        return sink.write(buffer.data(), static_cast<size_t>(got));
      },
      [permit, &streams](bool) {
        if (permit->held) streams.release();
      });
}

// One received request for the library's request parser and reply writer:
// reads come from the head already received, writes go to the socket and
// give up when the client takes nothing for the write timeout.
class ReceivedStream final : public httplib::Stream {
 public:
  ReceivedStream(int fd, const std::string& head, std::chrono::milliseconds writeTimeout)
      : fd_(fd), head_(head), writeTimeout_(writeTimeout) {}

  bool is_readable() const override { return offset_ < head_.size(); }
  bool is_writable() const override { return WaitWritable(); }
  ssize_t read(char* ptr, size_t size) override {
    const size_t n = std::min(size, head_.size() - offset_);
    head_.copy(ptr, n, offset_);
    offset_ += n;
    return static_cast<ssize_t>(n);
  }
  ssize_t write(const char* ptr, size_t size) override {
    size_t done = 0;
    while (done < size) {
      const ssize_t n = ::send(fd_, ptr + done, size - done, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        done += static_cast<size_t>(n);
      } else if (n < 0 && errno == EINTR) {
        continue;
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!WaitWritable()) return -1;
      } else {
        return -1;
      }
    }
    return static_cast<ssize_t>(done);
  }
  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      Describe(address, ip, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage address{};
    socklen_t length = sizeof address;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&address), &length) == 0)
      Describe(address, ip, port);
  }
  int socket() const override { return fd_; }

 private:
  bool WaitWritable() const {
    pollfd watch{fd_, POLLOUT, 0};
    int ready = 0;
    do {
      ready = ::poll(&watch, 1, static_cast<int>(writeTimeout_.count()));
    } while (ready < 0 && errno == EINTR);
    return ready == 1 && (watch.revents & (POLLERR | POLLHUP)) == 0;
  }
  static void Describe(const sockaddr_storage& address, std::string& ip, int& port) {
    char text[INET6_ADDRSTRLEN] = {};
    if (address.ss_family == AF_INET) {
      const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
      ::inet_ntop(AF_INET, &v4.sin_addr, text, sizeof text);
      port = ntohs(v4.sin_port);
    } else if (address.ss_family == AF_INET6) {
      const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
      ::inet_ntop(AF_INET6, &v6.sin6_addr, text, sizeof text);
      port = ntohs(v6.sin6_port);
    }
    ip = text;
  }

  const int fd_;
  const std::string& head_;
  size_t offset_ = 0;
  const std::chrono::milliseconds writeTimeout_;
};

// Connections the process can hold beside the files being sent (one per
// thread), the database and its own descriptors. Each may buffer a few tens of
// KiB of a request, hence the ceiling.
size_t ConnectionsAllowed(size_t threads) {
  constexpr size_t kMost = 4096;
  rlimit limit{};
  if (::getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY) return kMost;
  const size_t reserve = threads + 64;
  const size_t files = static_cast<size_t>(limit.rlim_cur);
  return std::clamp<size_t>(files > reserve ? files - reserve : 0, 16, kMost);
}

}  // namespace

// httplib's server used for what it does well: parsing a request's head and
// writing the reply. Connections are accepted and read by the ConnectionLoop.
class ServiceServer::Listener : public httplib::Server {
 public:
  // The bound socket, listening with a backlog for bursts (the library fixes
  // it at five, too few for a class polling at once) and non-blocking for the loop.
  int PrepareSocket() {
    const int fd = svr_sock_;
    if (fd < 0) return -1;
    ::listen(fd, kListenBacklog);
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
  }
  void CloseSocket() {
    const int fd = svr_sock_.exchange(-1);
    if (fd >= 0) ::close(fd);
  }
  // Parses the request, routes it and writes the reply. Files being sent stop
  // once the socket is closed.
  bool Respond(httplib::Stream& stream, bool closeAfter, bool& clientCloses) {
    return process_request(stream, closeAfter, clientCloses, nullptr);
  }
};

ServiceServer::ServiceServer(ServiceRouter& router, ServerOptions options)
    : router_(router),
      options_(std::move(options)),
      streams_(static_cast<std::ptrdiff_t>(std::max<size_t>(options_.streams, 1))),
      server_(std::make_unique<Listener>()) {
  if (options_.threads == 0) options_.threads = 1;
  if (options_.connections.maxConnections == 0)
    options_.connections.maxConnections = ConnectionsAllowed(options_.threads);

  server_->set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    if (req.method != "GET" && req.method != "HEAD") {
      res.status = 405;
      res.set_header("Allow", "GET, HEAD");
      res.set_header("Connection", "close");
      res.set_content("Method Not Allowed\n", "text/plain; charset=US-ASCII");
      return httplib::Server::HandlerResponse::Handled;
    }
    Apply(router_.Route(req.target, req.remote_addr), streams_, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  // Errors the library answers itself (a bad request line) get a short text
  // instead of an empty body.
  server_->set_error_handler([](const httplib::Request&, httplib::Response& res) {
    if (res.body.empty() && !res.content_provider_) {
      res.set_content(std::to_string(res.status) + " " + ReasonPhrase(res.status) + "\n",
                      "text/plain; charset=US-ASCII");
    }
  });
  if (options_.logRequests && options_.log) {
    server_->set_logger([this](const httplib::Request& req, const httplib::Response& res) {
      options_.log(req.method + " " + req.path + " " + std::to_string(res.status) + " " +
                   std::to_string(res.body.empty() ? res.content_length_ : res.body.size()));
    });
  }
}

ServiceServer::~ServiceServer() {
  Stop();
  server_->CloseSocket();
}

std::string ServiceServer::Bind(const std::string& host, int port) {
  if (port == 0) {
    port_ = server_->bind_to_any_port(host);
    if (port_ <= 0) return "cannot listen on " + host + " (any port)";
  } else {
    if (!server_->bind_to_port(host, port))
      return "cannot listen on " + host + ":" + std::to_string(port);
    port_ = port;
  }
  loop_ = std::make_unique<ConnectionLoop>(server_->PrepareSocket(), options_.connections,
                                           [this](ReceivedRequest request) {
                                             {
                                               std::lock_guard lock(queueMutex_);
                                               queue_.push_back(std::move(request));
                                             }
                                             queued_.notify_one();
                                           });
  return {};
}

bool ServiceServer::Run() {
  if (!loop_) return false;
  {
    std::lock_guard lock(queueMutex_);
    draining_ = false;
  }
  std::vector<std::thread> workers;
  for (size_t i = 0; i < options_.threads; ++i) workers.emplace_back([this] { Work(); });
  const bool ok = loop_->Run();
  // The requests received are still answered (files being sent are cut short,
  // as the library does once its socket is closed); then the workers end.
  server_->CloseSocket();
  {
    std::lock_guard lock(queueMutex_);
    draining_ = true;
  }
  queued_.notify_all();
  for (std::thread& worker : workers) worker.join();
  return ok;
}

void ServiceServer::Start() {
  thread_ = std::thread([this] { Run(); });
  // The socket already queues connections; wait only so that Stop() finds the
  // loop running (bounded: the loop starts at once).
  for (int i = 0; i < 5000 && loop_ && !loop_->running(); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

void ServiceServer::Stop() {
  if (loop_) loop_->Stop();
  if (thread_.joinable() && thread_.get_id() != std::this_thread::get_id()) thread_.join();
}

void ServiceServer::Work() {
  while (true) {
    ReceivedRequest request;
    {
      std::unique_lock lock(queueMutex_);
      queued_.wait(lock, [this] { return !queue_.empty() || draining_; });
      if (queue_.empty()) return;
      request = std::move(queue_.front());
      queue_.pop_front();
    }
    Answer(std::move(request));
  }
}

void ServiceServer::Answer(ReceivedRequest request) {
  ClientConnection& connection = request.connection;
  bool clientCloses = false;
  const bool last = ++connection.served >= options_.requestsPerConnection || loop_->stopping();
  bool ok = false;
  {
    ReceivedStream stream(connection.fd, request.head, options_.writeTimeout);
    ok = server_->Respond(stream, last, clientCloses);
  }
  if (ok && !last && !clientCloses) {
    loop_->GiveBack(std::move(connection));
  } else {
    ::close(connection.fd);
    loop_->Closed();
  }
}

}  // namespace kestrel::service
