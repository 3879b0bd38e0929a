#pragma once

#include <condition_variable>
#include <mutex>
#include <stdexcept>

namespace kestrel::service {

// A request that would have to wait for a slow check while the line of waiting
// requests is full. Not a refusal of what was sent: the router answers it at
// once with the busy reply, and nothing is counted against the account.
class ServiceBusy : public std::runtime_error {
 public:
  ServiceBusy() : std::runtime_error("too many slow checks waiting") {}
};

// Lets a few slow checks run at once and a bounded number of callers wait for
// a turn; anyone beyond that is turned away at once instead of holding a
// request thread. Thread-safe.
class SlowCheckGate {
 public:
  SlowCheckGate(int running, int waiting);

  // A turn; releases it when destroyed. Empty when the caller was turned away.
  class Pass {
   public:
    Pass() = default;
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass& operator=(Pass&& other) noexcept;
    ~Pass();
    explicit operator bool() const { return gate_ != nullptr; }

   private:
    friend class SlowCheckGate;
    explicit Pass(SlowCheckGate* gate) : gate_(gate) {}
    SlowCheckGate* gate_ = nullptr;
  };

  // Waits for a turn when one is running out and the line has room.
  Pass Enter();
  int running() const;
  int waiting() const;

 private:
  void Leave();

  const int maxRunning_;
  const int maxWaiting_;
  mutable std::mutex mutex_;
  std::condition_variable turn_;
  int running_ = 0;
  int waiting_ = 0;
};

}  // namespace kestrel::service
