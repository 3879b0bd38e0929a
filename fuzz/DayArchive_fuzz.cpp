// The day archive as the trainer reads it from its cache folder. The input is
// the zip itself; it is stored scrambled, as a download stores it, then
// loaded and replayed. The same file also stands as the day's book archive,
// so a zip that holds the book members replays with its recorded book.
#include <cstddef>
#include <cstdint>
#include <string>

#include "DayReplay.h"
#include "tradingday/Scramble.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string stored(reinterpret_cast<const char*>(data), size);
  kestrel::Scramble(stored);
  kestrel::fuzz::LoadAndReplayDay(stored, stored);
  return 0;
}
