#pragma once

#include <ostream>
#include <string>

#include "SimOptions.h"

namespace kestrel::sim {

// The CSV header of a batch; one row per (script, day) follows it.
inline constexpr const char* kBatchHeader =
    "script,day,status,net,lots,win_rate,costs,balance,messages";

// A CSV field: quoted, with its quotes doubled, when it holds a comma, a quote
// or a line end.
std::string CsvField(const std::string& text);

// Grades every order script of `options.batchScripts` against every day
// archive (TICK_YYYY_MM_DD.zip) of `options.batchDays`; each pair ends as its
// single run would. A worker process per day (`options.jobs` at a time) loads
// the day once and plays each script in a child process of its own, forked
// from the loaded day. The rows go to `options.csv` or else to `out`, sorted
// by script then day; a progress line goes to `err`. Returns kExitOk when
// every run succeeded, kExitFailed when one failed (its row says why) or
// nothing could be graded.
int RunBatch(const SimOptions& options, std::ostream& out, std::ostream& err);

}  // namespace kestrel::sim
