#pragma once

#include <memory>
#include <ostream>
#include <vector>

#include "ExitStatus.h"
#include "SimOptions.h"
#include "SimSession.h"
#include "StagedRun.h"
#include "app/TrainerContext.h"
#include "common/Clock.h"

namespace kestrel::sim {

// One whole run: checks the files and the script, loads a copy of the day in a
// private temporary folder, replays it with the script and writes the deal
// export and the margin-account text to `out` (UTF-8). Every message goes to
// `err`. Returns the exit status. Not thread-safe.
int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);

// The same run without printing: the report is filled when kExitOk is
// returned; every message goes to `err`.
int SimulateDay(const SimOptions& options, SimReport* report, std::ostream& err);

// A staged day loaded into a trainer context on a manual clock, at the run's
// speed, waiting for its script. A batch loads each day once and plays each
// script on a copy of it (a child process). Not copyable; not thread-safe.
class LoadedDay {
 public:
  // Loads the day of `run`, which must outlive the result; the loader's
  // messages and a refused speed go to `err`, and nothing is returned when
  // the day cannot be played.
  static std::unique_ptr<LoadedDay> Load(StagedRun& run, const SimOptions& options,
                                         std::ostream& err);
  LoadedDay(const LoadedDay&) = delete;
  LoadedDay& operator=(const LoadedDay&) = delete;

  // Replays the whole day with the actions; their messages go to `err`. A day
  // is played once.
  SimReport Play(std::vector<SimAction> actions, bool studentMode, std::ostream& err);

 private:
  explicit LoadedDay(AppConfig config) : context_(std::move(config), time_) {}

  ManualClock time_;
  TrainerContext context_;
};

}  // namespace kestrel::sim
