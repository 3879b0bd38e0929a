#pragma once

#include <chrono>
#include <cstddef>
#include <functional>
#include <mutex>
#include <string>
#include <unordered_map>

namespace kestrel::service {

struct ThrottleLimits {
  int freeFailures = 3;
  std::chrono::steady_clock::duration firstWait = std::chrono::seconds(1);
  std::chrono::steady_clock::duration longestWait = std::chrono::minutes(5);
  std::chrono::steady_clock::duration forgetAfter = std::chrono::minutes(15);
  size_t maxAddresses = 4096;  // the oldest is forgotten first beyond this
};

// Failed attempts counted by client address. After a few free failures each
// further one makes the address wait twice as long as the last before it may
// try again (up to a ceiling); an address that stops failing is forgotten after
// a while. A success does not wipe the count, or owning one account would
// reset the wait between guesses at another. Thread-safe.
class AttemptThrottle {
 public:
  using Clock = std::chrono::steady_clock;
  using Now = std::function<Clock::time_point()>;

  explicit AttemptThrottle(Now now = nullptr, ThrottleLimits limits = {});

  // False while the address must still wait.
  bool Allowed(const std::string& address);
  void Failed(const std::string& address);

 private:
  struct Record {
    int failures = 0;
    Clock::time_point last;
    Clock::time_point notBefore;
  };
  void MakeRoom(Clock::time_point now);

  Now now_;
  ThrottleLimits limits_;
  std::mutex mutex_;
  std::unordered_map<std::string, Record> records_;
};

}  // namespace kestrel::service
