/*
 * Builds the replay clock's start state from settings, formats the simulated time, and moves the
 * real-time origin so the clock resumes from the latest batch. The heartbeat calls
 * RefreshClockText with the real elapsed time multiplied by the speed, and that call uses
 * FormatClock. ReAnchor keeps the same relation between real time and simulated time when the
 * speed changes or a pause ends. The faster and slower commands step through a fixed ring of
 * speeds and leave any speed outside the ring unchanged.
 */
#include "replay/ReplayClock.h"

#include <algorithm>
#include <cstdio>

#include "app/AppSettings.h"

namespace kestrel {

namespace {

// The last speed wraps to the first: FasterSpeed(32) gives 1 and SlowerSpeed(1) gives 32.
constexpr int32_t kRing[] = {1, 2, 4, 8, 16, 32};
constexpr int32_t kRingSize = sizeof kRing / sizeof kRing[0];

int32_t RingIndex(int32_t speed) {
  for (int32_t i = 0; i < kRingSize; ++i)
    if (kRing[i] == speed) return i;
  return -1;
}

}  // namespace

ReplayClock InitialReplayClock(const AppSettings& settings) {
  ReplayClock clock;
  // Any speed from 1 to 32 is accepted, including values outside the ring such as 5, which the
  // faster and slower commands then leave as it is.
  clock.speed = settings.RUN_SPEED >= 1 && settings.RUN_SPEED <= 32 ? settings.RUN_SPEED : 1;
  return clock;
}

std::string FormatClock(const ReplayClock& clock, int64_t simulatedMs) {
  if (!clock.sessionRunning) return "08:40:00";
  // The start offset is added to whole seconds. For example, 90500 ms gives 90 + 31500 = 31590 s,
  // which shows as "08:46:30".
  const int64_t s = simulatedMs / 1000 + kReplayOriginSeconds;
  // Under 100 hours every field has two digits, so the eight-character fast path holds exactly.
  // Other values go through snprintf.
  if (s >= 0 && s < 100 * 3600) {
    // A heartbeat formats the clock each second; digits by hand cost far less than printf.
    const auto h = static_cast<int32_t>(s / 3600), m = static_cast<int32_t>(s % 3600 / 60),
               sec = static_cast<int32_t>(s % 60);
    const char text[8] = {static_cast<char>('0' + h / 10),   static_cast<char>('0' + h % 10), ':',
                          static_cast<char>('0' + m / 10),   static_cast<char>('0' + m % 10), ':',
                          static_cast<char>('0' + sec / 10), static_cast<char>('0' + sec % 10)};
    return std::string(text, sizeof text);
  }
  char text[64];
  std::snprintf(text, sizeof text, "%02lld:%02lld:%02lld", static_cast<long long>(s / 3600),
                static_cast<long long>(s % 3600 / 60), static_cast<long long>(s % 60));
  return text;
}

bool RefreshClockText(ReplayClock& clock, int64_t simulatedMs) {
  const int64_t second = simulatedMs / 1000;
  if (clock.clockTextKnown && second == clock.clockTextSecond) return false;
  std::string text = FormatClock(clock, simulatedMs);
  clock.clockTextSecond = second;
  clock.clockTextKnown = true;
  // The second is recorded even when the text is unchanged, so later heartbeats within that second
  // skip formatting.
  if (text == clock.clockText) return false;
  clock.clockText = std::move(text);
  return true;
}

void ReAnchor(ReplayClock& clock, uint32_t nowMs) {
  // Real time multiplied by the speed gives simulated time, so the origin moves back by the offset
  // divided by the speed. With a batch at 60000 ms and speed 4, the origin is 15000 ms before now.
  const int32_t back = std::max(clock.lastBatchOffset, 0) / SpeedOf(clock);
  clock.heartbeatStart = nowMs - static_cast<uint32_t>(back);
}

bool IsRingSpeed(int32_t speed) {
  return RingIndex(speed) >= 0;
}

int32_t FasterSpeed(int32_t speed) {
  const int32_t i = RingIndex(speed);
  return i < 0 ? speed : kRing[(i + 1) % kRingSize];
}

int32_t SlowerSpeed(int32_t speed) {
  const int32_t i = RingIndex(speed);
  return i < 0 ? speed : kRing[(i + kRingSize - 1) % kRingSize];
}

}  // namespace kestrel
