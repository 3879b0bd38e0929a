/*
 * Counts running and waiting callers under one mutex. Enter either takes a turn, waits on turn_
 * for one, or returns an empty Pass. A Pass gives its turn back through Leave, which wakes one
 * waiter.
 */
#include "service/SlowCheckGate.h"

#include <algorithm>

namespace kestrel::service {

// At least one turn, so Enter can ever succeed; a waiting limit of 0 turns callers away whenever
// all turns are taken.
SlowCheckGate::SlowCheckGate(int running, int waiting)
    : maxRunning_(std::max(running, 1)), maxWaiting_(std::max(waiting, 0)) {}

SlowCheckGate::Pass& SlowCheckGate::Pass::operator=(Pass&& other) noexcept {
  if (this != &other) {
    // The turn already held is released first; overwriting gate_ would otherwise lose it for good.
    if (gate_ != nullptr) gate_->Leave();
    gate_ = other.gate_;
    other.gate_ = nullptr;
  }
  return *this;
}

SlowCheckGate::Pass::~Pass() {
  if (gate_ != nullptr) gate_->Leave();
}

SlowCheckGate::Pass SlowCheckGate::Enter() {
  std::unique_lock lock(mutex_);
  if (running_ >= maxRunning_) {
    // The caller is turned away without ever counting as waiting.
    if (waiting_ >= maxWaiting_) return Pass();
    ++waiting_;
    turn_.wait(lock, [this] { return running_ < maxRunning_; });
    --waiting_;
  }
  ++running_;
  return Pass(this);
}

int SlowCheckGate::running() const {
  std::lock_guard lock(mutex_);
  return running_;
}

int SlowCheckGate::waiting() const {
  std::lock_guard lock(mutex_);
  return waiting_;
}

void SlowCheckGate::Leave() {
  {
    std::lock_guard lock(mutex_);
    --running_;
  }
  // The lock is released before the wake-up, so the woken waiter can take the mutex at once.
  turn_.notify_one();
}

}  // namespace kestrel::service
