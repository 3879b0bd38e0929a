#pragma once

#include <chrono>
#include <string>

namespace kestrel::service::test {

// One loopback TCP connection driven byte by byte, for clients that misbehave
// on purpose (slow, oversized, many at once). Non-blocking; every wait is bounded.
class RawConnection {
 public:
  RawConnection() = default;
  ~RawConnection();
  RawConnection(RawConnection&& other) noexcept;
  RawConnection& operator=(RawConnection&& other) noexcept;

  bool Connect(int port);
  // Sends all bytes unless the peer closes or the time runs out; false then.
  bool Send(const std::string& bytes,
            std::chrono::milliseconds limit = std::chrono::milliseconds(10000));

  struct Reply {
    int status = 0;  // 0: no complete reply head came
    std::string body;
  };
  // Reads one reply: its head and as much body as Content-Length says.
  Reply Read(std::chrono::milliseconds limit);
  // True once the peer has closed (end of stream or reset) within the time.
  bool WaitClosed(std::chrono::milliseconds limit);
  bool open() const { return fd_ >= 0; }

 private:
  int fd_ = -1;
  std::string pending_;  // received, not yet taken by Read
};

}  // namespace kestrel::service::test
