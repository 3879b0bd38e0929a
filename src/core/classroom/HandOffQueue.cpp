/*
 * Runs closures from worker threads on the owner thread while each worker blocks until its closure
 * has run or the queue is abandoned. Call pushes a shared Pending record under the one mutex and
 * waits on the one condition variable. RunPending pops records, runs them without the lock and
 * marks them finished. RunUntil loops over RunPending and sleeps between passes until a new call
 * or a Wake arrives. Abandon cancels queued records and refuses later ones.
 */
#include "classroom/HandOffQueue.h"

namespace kestrel {

bool HandOffQueue::Call(std::function<void()> call) {
  // Shared ownership keeps the record alive after RunPending pops it, so the owner can still set
  // finished and the waiter can still read it.
  auto item = std::make_shared<Pending>();
  item->call = std::move(call);
  std::unique_lock lock(mutex_);
  if (abandoned_) return false;
  pending_.push_back(item);
  changed_.notify_all();
  if (arrived_) {
    const std::function<void()> arrived = arrived_;
    lock.unlock();  // the hook may post to an owner that is running calls now
    arrived();
    lock.lock();
  }
  changed_.wait(lock, [&] { return item->finished || item->cancelled; });
  return item->finished;
}

size_t HandOffQueue::RunPending() {
  size_t ran = 0;
  for (;;) {
    std::shared_ptr<Pending> item;
    {
      std::lock_guard lock(mutex_);
      if (pending_.empty() || abandoned_) return ran;
      item = pending_.front();
      pending_.pop_front();
    }
    // The call runs unlocked, so it may call Wake or SetArrivalHook without deadlocking on mutex_.
    item->call();
    ++ran;
    {
      std::lock_guard lock(mutex_);
      item->finished = true;
    }
    changed_.notify_all();
  }
}

bool HandOffQueue::RunUntil(const std::function<bool()>& done, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    unsigned seen;
    {
      std::lock_guard lock(mutex_);
      seen = wakes_;  // taken before the check, so a Wake during it is not lost
    }
    RunPending();
    if (done()) return true;
    std::unique_lock lock(mutex_);
    if (!changed_.wait_until(lock, deadline, [&] { return !pending_.empty() || wakes_ != seen; }))
      return false;
  }
}

void HandOffQueue::Wake() {
  {
    std::lock_guard lock(mutex_);
    ++wakes_;
  }
  changed_.notify_all();
}

void HandOffQueue::SetArrivalHook(std::function<void()> hook) {
  std::lock_guard lock(mutex_);
  arrived_ = std::move(hook);
}

void HandOffQueue::Abandon() {
  {
    std::lock_guard lock(mutex_);
    abandoned_ = true;
    for (auto& item : pending_) item->cancelled = true;
    pending_.clear();
  }
  changed_.notify_all();
}

bool HandOffQueue::Abandoned() const {
  std::lock_guard lock(mutex_);
  return abandoned_;
}

}  // namespace kestrel
