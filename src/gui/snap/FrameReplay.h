#pragma once

#include <QMetaMethod>
#include <cstdint>
#include <ostream>
#include <vector>

#include "SimSession.h"

class QTimer;

namespace kestrel {
class CMainFrame;
class ManualClock;
}  // namespace kestrel

namespace kestrel::snap {

// Replays the loaded day in a main window on a manual clock as the live window
// does: the session opened by the window's own command, every heartbeat
// delivered by the heartbeat timer's own signal to the window's handler (the
// timer itself stays stopped: the manual clock stands in for it), and the
// script's actions run between heartbeats by the simulator's driver. Window
// events (the repaints of what changed) are processed every `eventsEvery`
// heartbeats instead of after each one. UI thread only.
class FrameReplay {
 public:
  // A minute of the manual clock: 270 times for a day at normal speed, 9 at
  // 32x. Repainting after every heartbeat makes a day at normal speed take
  // 40 s instead of 1 s and gives the same picture; the passes only keep
  // queued work from piling up.
  static constexpr int kEventsEvery = 6000;

  FrameReplay(CMainFrame& frame, ManualClock& time, std::ostream& err,
              int eventsEvery = kEventsEvery);

  // Opens the session that will run `actions`; false when the window refuses
  // (no day loaded).
  bool Open(std::vector<sim::SimAction> actions);

  // Replays until the simulated clock reaches `second` (seconds of the day),
  // the day's data ends, or the script's "end" has ended the session with the
  // window's command. Actions up to `second` that could not run are reported.
  sim::SimStop RunUntil(int32_t second);

  // Processes the window's pending events with the live timer kept stopped.
  void Settle();

 private:
  void Beat();

  CMainFrame& frame_;
  QTimer& timer_;
  QMetaMethod timeout_;
  sim::SimSession session_;
  int eventsEvery_;
  int64_t beats_ = 0;
};

}  // namespace kestrel::snap
