#pragma once

#include <string_view>
#include <vector>

#include "tradingday/ArchiveWriter.h"

namespace kestrel::fuzz {

// The date every fuzzed day is stored under.
inline constexpr int kDayYear = 2013, kDayMonth = 5, kDayOfMonth = 6;

// The members of a small but complete day (09:00 to 09:30) and of its
// recorded book, as plain text.
std::vector<ArchiveMember> SmallDayMembers();
std::vector<ArchiveMember> SmallBookMembers();

// Stores the day archive (and the book archive when `storedBook` is not empty)
// in the trainer's form and under its names in a private cache folder, loads
// it as the trainer does and, when the load succeeds, replays the day to its
// end twice: by fast playback, and on the heartbeat at top speed with a few
// orders and the session ended. A training-note file, when given, is loaded
// after the day as a training download hands it over.
void LoadAndReplayDay(std::string_view storedDay, std::string_view storedBook,
                      std::string_view notesFile = {});

}  // namespace kestrel::fuzz
