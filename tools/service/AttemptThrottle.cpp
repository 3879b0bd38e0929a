/*
 * Tracks failed attempts per address under one mutex. Failed raises the count and sets the
 * earliest time of the next try, and Allowed compares that time with the clock. Records older than
 * forgetAfter are dropped when next seen, or in bulk when the map is full.
 */
#include "service/AttemptThrottle.h"

#include <algorithm>

namespace kestrel::service {

// With no clock given, steady_clock::now is used. Tests can pass their own.
AttemptThrottle::AttemptThrottle(Now now, ThrottleLimits limits)
    : now_(now ? std::move(now) : Now(Clock::now)), limits_(limits) {}

bool AttemptThrottle::Allowed(const std::string& address) {
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  const auto it = records_.find(address);
  if (it == records_.end()) return true;
  // A stale record is removed here, so the address starts again with its free failures.
  if (now - it->second.last >= limits_.forgetAfter) {
    records_.erase(it);
    return true;
  }
  // notBefore stays at the clock's epoch until the free failures are used up.
  return now >= it->second.notBefore;
}

void AttemptThrottle::Failed(const std::string& address) {
  const Clock::time_point now = now_();
  std::lock_guard lock(mutex_);
  auto it = records_.find(address);
  if (it == records_.end()) {
    MakeRoom(now);
    it = records_.emplace(address, Record{}).first;
  } else if (now - it->second.last >= limits_.forgetAfter) {
    // A failure after a long quiet spell starts a new count from zero.
    it->second = Record{};
  }
  Record& record = it->second;
  ++record.failures;
  record.last = now;
  const int over = record.failures - limits_.freeFailures;
  if (over <= 0) return;
  Clock::duration wait = limits_.firstWait;
  // The wait doubles for each failure past the free ones and stops at the ceiling. With the
  // defaults, the fourth failure waits 1 s, the fifth 2 s, the sixth 4 s, and the thirteenth and
  // later 5 min (512 s is capped to 300 s).
  for (int i = 1; i < over && wait < limits_.longestWait; ++i) wait *= 2;
  record.notBefore = now + std::min(wait, limits_.longestWait);
}

void AttemptThrottle::MakeRoom(Clock::time_point now) {
  // Only called before a new address is added, so the map grows to at most maxAddresses. Stale
  // records go first; if none are stale, the one that failed longest ago goes.
  if (records_.size() < limits_.maxAddresses) return;
  std::erase_if(records_,
                [&](const auto& entry) { return now - entry.second.last >= limits_.forgetAfter; });
  if (records_.size() < limits_.maxAddresses) return;
  const auto oldest =
      std::min_element(records_.begin(), records_.end(),
                       [](const auto& a, const auto& b) { return a.second.last < b.second.last; });
  records_.erase(oldest);
}

}  // namespace kestrel::service
