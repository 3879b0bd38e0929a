/*
 * Drives one loopback TCP socket by hand so tests can send raw bytes and read replies without an
 * HTTP client. Send, Read and WaitClosed each fix one deadline on entry and loop over non-blocking
 * send or recv calls and poll. Read keeps any bytes past one reply in pending_ for the next Read.
 */
#include "RawConnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

namespace kestrel::service::test {

namespace {

using Clock = std::chrono::steady_clock;

// Clamps at 0 because poll treats a negative timeout as waiting forever, so a passed deadline
// becomes a poll that returns at once.
int MillisecondsLeft(Clock::time_point deadline) {
  const auto left =
      std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
  return left > 0 ? static_cast<int>(left) : 0;
}

}  // namespace

RawConnection::~RawConnection() {
  if (fd_ >= 0) ::close(fd_);
}

RawConnection::RawConnection(RawConnection&& other) noexcept
    : fd_(other.fd_), pending_(std::move(other.pending_)) {
  // Without this, destroying the source would close the descriptor this object now owns.
  other.fd_ = -1;
}

RawConnection& RawConnection::operator=(RawConnection&& other) noexcept {
  if (this != &other) {
    if (fd_ >= 0) ::close(fd_);
    fd_ = other.fd_;
    pending_ = std::move(other.pending_);
    other.fd_ = -1;
  }
  return *this;
}

bool RawConnection::Connect(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) return false;
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(static_cast<uint16_t>(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // A blocking connect; on failure fd_ goes back to -1, so open() is false and the destructor
  // closes nothing.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  return true;
}

bool RawConnection::Send(const std::string& bytes, std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    const ssize_t n =
        ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL | MSG_DONTWAIT);
    if (n > 0) {
      sent += static_cast<size_t>(n);
      continue;
    }
    if (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR) return false;
    pollfd watch{fd_, POLLOUT, 0};
    // Only the time left of the one deadline is waited, so the whole send, however many pieces,
    // stays within limit.
    if (::poll(&watch, 1, MillisecondsLeft(deadline)) <= 0) return false;
    if ((watch.revents & (POLLERR | POLLHUP)) != 0) return false;
  }
  return fd_ >= 0;
}

RawConnection::Reply RawConnection::Read(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  Reply reply;
  size_t headEnd = std::string::npos;
  size_t wanted = 0;
  while (fd_ >= 0) {
    if (headEnd == std::string::npos) {
      headEnd = pending_.find("\r\n\r\n");
      if (headEnd != std::string::npos) {
        const std::string head = pending_.substr(0, headEnd);
        const size_t length = head.find("Content-Length: ");
        wanted =
            length == std::string::npos ? 0 : std::strtoul(head.c_str() + length + 16, nullptr, 10);
        // Skipping the 9 bytes of "HTTP/1.1 " turns "HTTP/1.1 404 Not Found" into 404; another
        // first line leaves status 0.
        if (head.rfind("HTTP/1.1 ", 0) == 0) reply.status = std::atoi(head.c_str() + 9);
      }
    }
    // Example: a 38-byte head with Content-Length 5 needs 38 + 4 + 5 = 47 bytes buffered before it
    // returns.
    if (headEnd != std::string::npos && pending_.size() >= headEnd + 4 + wanted) {
      reply.body = pending_.substr(headEnd + 4, wanted);
      pending_.erase(0, headEnd + 4 + wanted);
      return reply;
    }
    pollfd watch{fd_, POLLIN, 0};
    if (::poll(&watch, 1, MillisecondsLeft(deadline)) <= 0) break;
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n < 0 && (errno == EAGAIN || errno == EINTR)) continue;
    if (n <= 0) break;
    pending_.append(buffer, static_cast<size_t>(n));
  }
  // Time ran out or the peer closed first: status is forced to 0 even if a head was parsed, and
  // the bytes stay in pending_.
  reply.status = 0;
  return reply;
}

bool RawConnection::WaitClosed(std::chrono::milliseconds limit) {
  const auto deadline = Clock::now() + limit;
  while (fd_ >= 0) {
    pollfd watch{fd_, POLLIN, 0};
    if (::poll(&watch, 1, MillisecondsLeft(deadline)) <= 0) return false;
    char buffer[16384];
    const ssize_t n = ::recv(fd_, buffer, sizeof buffer, MSG_DONTWAIT);
    if (n == 0) return true;
    // Any other recv error, such as a reset, also counts as closed; data that arrives before the
    // close is read and dropped.
    if (n < 0 && errno != EAGAIN && errno != EINTR) return true;
  }
  return true;
}

}  // namespace kestrel::service::test
