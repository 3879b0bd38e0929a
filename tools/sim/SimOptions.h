#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "RunFiles.h"

namespace kestrel::sim {

// The simulator's command line: the files it reads (setup.ini for fees,
// contract and margin) and how it replays. Plain value; not thread-safe.
struct SimOptions : RunFiles {
  std::optional<int32_t> speed;  // 1, 2, 4, 8, 16 or 32; RUN_SPEED if not
  bool smooth = false;           // one tick per heartbeat (normal speed only)
  bool student = false;          // the classroom's order-size limits
  bool help = false;

  // Batch grading: every script of a folder against every day of another.
  std::optional<std::filesystem::path> batchScripts;  // --batch
  std::optional<std::filesystem::path> batchDays;     // --days
  std::optional<std::filesystem::path> csv;           // --csv; standard output if not
  int32_t jobs = 1;                                   // --jobs: runs at the same time
};

// The usage text.
const char* SimUsage();

// Reads the arguments after the program name; an error text, empty on success.
// Options may come before or after the archive; each takes its value as the
// next argument.
std::string ParseSimOptions(const std::vector<std::string>& args, SimOptions* options);

}  // namespace kestrel::sim
