// Each member of the day and book archives through the loader's parsers and on
// through the replay: the input is a member's name on the first line, then
// its plain bytes. The member replaces its namesake in a small complete day
// (or joins it, as a stock's quotes do), which is stored, loaded and replayed
// as the trainer does.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "DayReplay.h"
#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"

namespace {

using kestrel::ArchiveMember;
using kestrel::ArchiveWriter;

// Replaces the member of that name, ignoring case as the loader's lookups may;
// true when one was there.
bool Replace(std::vector<ArchiveMember>& members, std::string_view name, std::string_view bytes) {
  for (ArchiveMember& m : members) {
    if (kestrel::EqualsIgnoreCase(m.name, name)) {
      m.name = std::string(name);
      m.bytes = std::string(bytes);
      return true;
    }
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t newline = input.find('\n');
  if (newline == std::string_view::npos) return 0;
  std::string_view name = input.substr(0, newline);
  if (!name.empty() && name.back() == '\r') name.remove_suffix(1);
  const std::string_view bytes = input.substr(newline + 1);
  if (name.empty()) return 0;

  std::vector<ArchiveMember> day = kestrel::fuzz::SmallDayMembers();
  std::vector<ArchiveMember> book = kestrel::fuzz::SmallBookMembers();
  if (!Replace(book, name, bytes) && !Replace(day, name, bytes))
    day.push_back({std::string(name), std::string(bytes)});
  kestrel::fuzz::LoadAndReplayDay(ArchiveWriter::DayArchive(day), ArchiveWriter::BookArchive(book));
  return 0;
}
