#pragma once

namespace kestrel::sim {

// Exit statuses of the headless programs (kestrel-sim, kestrel-snap).
inline constexpr int kExitOk = 0;
inline constexpr int kExitFailed = 1;  // a missing file, a bad archive or a bad script line
inline constexpr int kExitUsage = 2;   // a bad command line

}  // namespace kestrel::sim
