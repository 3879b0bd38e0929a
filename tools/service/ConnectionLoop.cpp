/*
 * Runs one thread's epoll loop that accepts connections, collects bytes until a request head (and
 * any body) is complete, and passes the request to the handler with its connection. While it is
 * handed out, a connection is out of epoll and out of waiting_. Other threads return it with
 * GiveBack, or report it closed with Closed, and Wake the loop through the eventfd. TakeReturns
 * then watches it again. open_ counts every connection, waiting or handed out, and pauses
 * accepting at the limit. Sweep closes waiting connections that exceed their timeouts.
 */
#include "service/ConnectionLoop.h"

#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

namespace kestrel::service {

namespace {

// Both the longest epoll wait and the interval between sweeps, so timeouts fire at most about 50
// ms late.
constexpr int kTickMs = 50;
constexpr size_t kReadChunk = 16 * 1024;

// Best effort: the reply is small and the socket's buffer empty.
void SendQuietly(int fd, const std::string& bytes) {
  const ssize_t ignored = ::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
  static_cast<void>(ignored);
}

}  // namespace

ConnectionLoop::ConnectionLoop(int listenSocket, ConnectionLimits limits, Handler handler)
    : listen_(listenSocket), limits_(limits), handler_(std::move(handler)) {
  epoll_ = ::epoll_create1(EPOLL_CLOEXEC);
  // A failure leaves -1, which Run checks before it starts.
  wake_ = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
}

ConnectionLoop::~ConnectionLoop() {
  // Connections still held by a handler are not closed here. They arrive later through GiveBack
  // into returns_, which is closed below.
  for (auto& [fd, waiting] : waiting_) ::close(fd);
  for (ClientConnection& connection : returns_) ::close(connection.fd);
  if (wake_ >= 0) ::close(wake_);
  if (epoll_ >= 0) ::close(epoll_);
}

bool ConnectionLoop::Run() {
  if (epoll_ < 0 || wake_ < 0 || listen_ < 0) return false;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = wake_;
  if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, wake_, &event) != 0) return false;
  Listen(true);
  running_ = true;
  Clock::time_point lastSweep = Clock::now();
  std::vector<epoll_event> events(256);
  while (!stopping_) {
    // A timeout returns 0 events, so the loop still reaches the sweep and the stopping_ check
    // every tick.
    const int count = ::epoll_wait(epoll_, events.data(), static_cast<int>(events.size()), kTickMs);
    for (int i = 0; i < count; ++i) {
      const int fd = events[static_cast<size_t>(i)].data.fd;
      if (fd == listen_) {
        Accept();
      } else if (fd == wake_) {
        // One read takes the whole eventfd counter, however many Wake calls added to it, so the
        // descriptor stops reporting ready.
        uint64_t count = 0;
        const ssize_t ignored = ::read(wake_, &count, sizeof count);
        static_cast<void>(ignored);
      } else {
        Read(fd);
      }
    }
    // Returned connections are rewatched after the events, so a request a client sent along with
    // its previous one is examined at once.
    TakeReturns();
    const Clock::time_point now = Clock::now();
    if (now - lastSweep >= std::chrono::milliseconds(kTickMs)) {
      Sweep(now);
      lastSweep = now;
    }
  }
  running_ = false;
  Listen(false);
  // Only waiting connections are closed. Returns that arrive later stay in returns_ for the
  // destructor.
  for (auto& [fd, waiting] : waiting_) ::close(fd);
  waiting_.clear();
  return true;
}

void ConnectionLoop::Stop() {
  stopping_ = true;
  Wake();
}

void ConnectionLoop::Wake() {
  const uint64_t one = 1;
  const ssize_t ignored = ::write(wake_, &one, sizeof one);
  static_cast<void>(ignored);
}

// Called from handler threads. The loop rewatches the connection, or closes it when stopping.
void ConnectionLoop::GiveBack(ClientConnection connection) {
  {
    std::lock_guard lock(returnsMutex_);
    returns_.push_back(std::move(connection));
  }
  Wake();
}

// Counts a connection the handler side closed itself, so open_ still falls and accepting can
// resume.
void ConnectionLoop::Closed() {
  {
    std::lock_guard lock(returnsMutex_);
    ++closedOutside_;
  }
  Wake();
}

void ConnectionLoop::Listen(bool on) {
  // The guard keeps epoll from getting a second add or a delete of something that is not
  // registered.
  if (on == listening_) return;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = listen_;
  ::epoll_ctl(epoll_, on ? EPOLL_CTL_ADD : EPOLL_CTL_DEL, listen_, &event);
  listening_ = on;
}

void ConnectionLoop::Accept() {
  // A burst at a time, so that reading the others is not starved.
  for (int i = 0; i < 64; ++i) {
    // At the limit, a waiting connection is dropped to make room. When every connection is with a
    // handler, nothing can be dropped.
    if (open_ >= limits_.maxConnections && !DropOldest()) {
      // Every connection is being served: new ones wait in the backlog.
      Listen(false);
      return;
    }
    const int fd = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (fd < 0) {
      // Out of descriptors: make room, or pause until the next sweep.
      if ((errno == EMFILE || errno == ENFILE) && !DropOldest()) Listen(false);
      return;
    }
    ++open_;
    Watch(ClientConnection{fd, {}, 0});
  }
}

void ConnectionLoop::Watch(ClientConnection connection) {
  const int fd = connection.fd;
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.fd = fd;
  // On failure the descriptor is closed and the count undone, as if it had never been accepted.
  if (::epoll_ctl(epoll_, EPOLL_CTL_ADD, fd, &event) != 0) {
    ::close(fd);
    --open_;
    return;
  }
  Waiting& waiting = waiting_[fd];
  waiting.connection = std::move(connection);
  waiting.since = Clock::now();
  // A client may have sent its next request along with the last one.
  if (!waiting.connection.pending.empty()) Examine(fd);
}

void ConnectionLoop::Read(int fd) {
  auto it = waiting_.find(fd);
  if (it == waiting_.end()) return;
  char buffer[kReadChunk];
  while (true) {
    const ssize_t n = ::recv(fd, buffer, sizeof buffer, MSG_DONTWAIT);
    // Reads until the socket is empty, because a partial read would leave bytes that
    // level-triggered epoll reports again on the next wait.
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
    // A return of 0 means the peer closed. Any error other than EINTR or EAGAIN closes the
    // connection too.
    if (n <= 0) {
      Close(fd);
      return;
    }
    Waiting& waiting = it->second;
    // After a refusal, bytes the client still sends are read and discarded, up to lingerBytes, and
    // then the connection is closed.
    if (waiting.lingering) {
      waiting.dropped += static_cast<size_t>(n);
      if (waiting.dropped > limits_.lingerBytes) {
        Close(fd);
        return;
      }
      continue;
    }
    waiting.connection.pending.append(buffer, static_cast<size_t>(n));
    Examine(fd);
    // Handed on or closed: the rest is read when it is back.
    it = waiting_.find(fd);
    if (it == waiting_.end()) return;
  }
}

void ConnectionLoop::Examine(int fd) {
  Waiting& waiting = waiting_.at(fd);
  std::string& pending = waiting.connection.pending;
  const HeadScan scan = ScanRequestHead(pending, limits_.head);
  if (scan.state == HeadScan::kRefused) {
    Refuse(fd, scan.status);
    return;
  }
  // A complete head is not enough: the whole declared body must also be buffered before the
  // request is passed on.
  if (scan.state == HeadScan::kIncomplete || pending.size() < scan.headLength + scan.bodyLength)
    return;
  ReceivedRequest request;
  request.head = pending.substr(0, scan.headLength);
  // Head and body are removed from pending. Anything left is the start of a next request, which
  // travels with the connection and is examined when it returns.
  pending.erase(0, scan.headLength + scan.bodyLength);
  request.connection = std::move(waiting.connection);
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  waiting_.erase(fd);
  handler_(std::move(request));
}

void ConnectionLoop::Refuse(int fd, int status) {
  Waiting& waiting = waiting_.at(fd);
  // Sent before shutdown so the refusal reaches the client, and the write side is closed so the
  // client sees the end of the reply.
  SendQuietly(fd, RefusalResponse(status));
  ::shutdown(fd, SHUT_WR);
  waiting.lingering = true;
  // The linger timeout counts from the refusal, not from when the connection began waiting.
  waiting.since = Clock::now();
  waiting.connection.pending.clear();
  // shrink_to_fit frees what a large refused head had buffered, not just its contents.
  waiting.connection.pending.shrink_to_fit();
}

void ConnectionLoop::Close(int fd) {
  ::epoll_ctl(epoll_, EPOLL_CTL_DEL, fd, nullptr);
  ::close(fd);
  waiting_.erase(fd);
  --open_;
}

void ConnectionLoop::TakeReturns() {
  std::vector<ClientConnection> returned;
  size_t closed = 0;
  {
    std::lock_guard lock(returnsMutex_);
    // The swap keeps the lock for only a moment, so handler threads calling GiveBack are not held
    // up by Watch.
    returned.swap(returns_);
    closed = closedOutside_;
    closedOutside_ = 0;
  }
  open_ -= closed;
  for (ClientConnection& connection : returned) {
    // After Stop, returned connections are closed and not watched again.
    if (stopping_) {
      ::close(connection.fd);
      --open_;
    } else {
      Watch(std::move(connection));
    }
  }
  if (!listening_ && open_ < limits_.maxConnections) Listen(true);
}

void ConnectionLoop::Sweep(Clock::time_point now) {
  std::vector<int> expired;
  // Expired descriptors are collected first, because Close erases from waiting_ and would
  // invalidate this loop.
  for (auto& [fd, waiting] : waiting_) {
    const auto age = now - waiting.since;
    if (waiting.lingering) {
      if (age >= limits_.lingerTimeout) expired.push_back(fd);
    } else if (waiting.connection.pending.empty() && waiting.connection.served > 0) {
      if (age >= limits_.keepAliveTimeout) expired.push_back(fd);
    } else if (age >= limits_.requestTimeout) {
      // A request begun and not finished in time is told so.
      if (!waiting.connection.pending.empty()) SendQuietly(fd, RefusalResponse(408));
      expired.push_back(fd);
    }
  }
  for (int fd : expired) Close(fd);
  // Paused for want of descriptors: try again.
  if (!listening_ && open_ < limits_.maxConnections) Listen(true);
}

// Makes room for a new connection by dropping the one that has waited longest
// for its request: a client that sends at once is never the oldest for long.
bool ConnectionLoop::DropOldest() {
  auto oldest = waiting_.end();
  for (auto it = waiting_.begin(); it != waiting_.end(); ++it) {
    // Lingering connections are dropped before any others; among equals the earliest since goes.
    // False only when waiting_ is empty, that is, every connection is with a handler.
    if (oldest == waiting_.end() || it->second.lingering > oldest->second.lingering ||
        (it->second.lingering == oldest->second.lingering &&
         it->second.since < oldest->second.since))
      oldest = it;
  }
  if (oldest == waiting_.end()) return false;
  Close(oldest->first);
  return true;
}

}  // namespace kestrel::service
