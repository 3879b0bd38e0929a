// A training-note file as the training download hands it to the trainer:
// decoded and parsed, asked for its due notes, then loaded beside a small day
// whose replay shows each note when its time comes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "DayReplay.h"
#include "replay/TrainingNotes.h"
#include "tradingday/ArchiveWriter.h"

namespace {

using namespace kestrel;

// "HHMMSS" as the clock shows it.
std::string ClockText(std::string_view key) {
  std::string text(key.substr(0, 2));
  if (key.size() > 2) text += ":" + std::string(key.substr(2, 2));
  if (key.size() > 4) text += ":" + std::string(key.substr(4));
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  TrainingSchedule schedule;
  schedule.entries = ParseTrainingNotes(DecodeTrainingFile(bytes));
  for (size_t i = 0; i < schedule.entries.size(); ++i) {
    schedule.nextIndex = static_cast<int32_t>(i);
    (void)DueTrainingNote(schedule, ClockText(schedule.entries[i].time));
    (void)NextNoteText(schedule, static_cast<int32_t>(i));
  }

  static const std::string day = ArchiveWriter::DayArchive(fuzz::SmallDayMembers());
  fuzz::LoadAndReplayDay(day, {}, bytes);
  return 0;
}
