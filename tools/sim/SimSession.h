#pragma once

#include <cstdint>
#include <functional>
#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "SimScript.h"
#include "trading/AccountStatistics.h"

namespace kestrel {
class ManualClock;
class TrainerContext;
}  // namespace kestrel

namespace kestrel::sim {

// What a finished run prints: the detailed deal export ("詳細成交記錄" as the
// file would hold it, in UTF-8 with CR LF line ends) and the margin-account
// text (LF line ends), both taken after the open lots were closed and before
// the day was folded into the balance.
struct SimReport {
  std::string dealExport;
  std::string marginText;
  std::string endClock;  // the simulated clock when the day was ended
  AccountStatistics stats;  // the figures both texts show
};

// The period of the trainer's heartbeat timer.
inline constexpr uint32_t kHeartbeatMs = 10;

// How the script reaches the trainer: the session's opening and one heartbeat.
// Unset members call the replay engine directly, as the simulator does; the
// snapshot goes through the window's own command and timer handler instead.
struct SimHooks {
  std::function<void()> openSession;
  std::function<void()> heartbeat;
};

// Why RunUntil returned.
enum class SimStop {
  Reached,    // the simulated clock reached the second asked for
  EndAction,  // the script's "end" came first
  DataEnded,  // the last tick was released (or the session is not running)
};

// A second no replay reaches: run until the day itself stops.
inline constexpr int32_t kNoSecond = std::numeric_limits<int32_t>::max();

// One replayed session driven by a script on a manual clock: the real replay
// engine and order entry of a trainer context, with the user's clicks replaced
// by script actions and the user's answers by "確定". Refusals and actions that
// never ran are written to `err` as "PROGRAM: line N: ...". Not thread-safe.
class SimSession {
 public:
  SimSession(TrainerContext& context, ManualClock& time, bool studentMode, std::ostream& err,
             SimHooks hooks = {}, std::string program = "kestrel-sim");
  SimSession(const SimSession&) = delete;
  SimSession& operator=(const SimSession&) = delete;

  // Takes the actions (run earliest first, ties in script order) and opens the
  // session.
  void Open(std::vector<SimAction> actions);

  // Beats the heartbeat every 10 ms of the manual clock. After each heartbeat
  // the actions whose time the simulated clock has reached run. Returns once
  // the clock has reached `second` (seconds of the day; its actions have run),
  // at an "end" action, or once the tick data is exhausted. The day is not
  // ended, so a later call goes on from there.
  SimStop RunUntil(int32_t second);

  // The simulator's end of the day: open lots closed at market, the report
  // taken, the session ended.
  SimReport EndDay();

  // Writes "not run" for every action still waiting whose time is at most
  // `upTo`, naming the clock at which the day ended.
  void ReportNotRun(const std::string& endClock, int32_t upTo = kNoSecond);

  // The whole day: Open, RunUntil the day stops, EndDay, and every action
  // left reported as not run.
  SimReport Run(std::vector<SimAction> actions);

  // Seconds of the day the simulated clock shows now.
  int32_t SimulatedSecond() const;

 private:
  void RunAction(const SimAction& action);
  void Refused(const SimAction& action, const std::string& text, const std::string& caption);

  TrainerContext& ctx_;
  ManualClock& time_;
  bool studentMode_;
  std::ostream& err_;
  SimHooks hooks_;
  std::string program_;
  std::vector<SimAction> actions_;
  size_t next_ = 0;
};

}  // namespace kestrel::sim
