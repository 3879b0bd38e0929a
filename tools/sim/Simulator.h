#pragma once

#include <ostream>

#include "ExitStatus.h"
#include "SimOptions.h"
#include "SimSession.h"

namespace kestrel::sim {

// One whole run: checks the files and the script, loads a copy of the day in a
// private temporary folder, replays it with the script and writes the deal
// export and the margin-account text to `out` (UTF-8). Every message goes to
// `err`. Returns the exit status. Not thread-safe.
int RunSimulator(const SimOptions& options, std::ostream& out, std::ostream& err);

// The same run without printing: the report is filled when kExitOk is
// returned; every message goes to `err`.
int SimulateDay(const SimOptions& options, SimReport* report, std::ostream& err);

}  // namespace kestrel::sim
