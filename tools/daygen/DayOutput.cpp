/*
 * Turns a generated day into the files a data folder holds: archives built by ArchiveWriter, a
 * minute trend text, optional training notes, and a catalogue line that MergeByDate folds into a
 * date-keyed list file. WriteDayFiles writes its files one after another and stops at the first
 * error. Files written before the failing one stay in place.
 */
#include "DayOutput.h"

#include <cinttypes>
#include <cstdio>

#include "DayFiles.h"
#include "TrainingNotes.h"
#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::daygen {

namespace fs = std::filesystem;

// An empty byte string counts as a failed build, so an error naming the path is returned and no
// empty archive is written.
std::string WriteArchive(const fs::path& path, const std::string& bytes) {
  if (bytes.empty()) return "cannot build " + path.string();
  return WriteFileAtomically(path, bytes);
}

std::string CatalogueLine(const GeneratedDay& day) {
  const DailyBar& b = day.bar;
  char buf[160];
  // Change is close minus the futures reference and range is high minus low. For example, close
  // 17020, reference 17000, high 17050 and low 16980 give 20 and 70. The trailing comma is there
  // because the two pattern codes are appended after it.
  std::snprintf(buf, sizeof buf, "%s,%d,%d,%d,%d,%" PRId64 ",%d,%d,", day.date.Text('/').c_str(),
                b.open, b.high, b.low, b.close, b.volume, b.close - day.futuresReference,
                b.high - b.low);
  return buf + std::to_string(MainPatternCode(ClassifyDay(day))) + "," +
         std::to_string(SecondaryPatternCode(day));
}

std::string TrendFile(const GeneratedDay& day) {
  std::string text;
  for (const MinuteBar& b : MinuteBars(day.ticks, 1)) {
    const int start = b.time / 100;  // HHMM of the minute's start
    // Each line is stamped with the end of its minute: the minute starting 0845 is written as
    // 0846, and 0959 rolls over to 1000.
    int hh = start / 100, mm = start % 100 + 1;
    if (mm == 60) {
      mm = 0;
      ++hh;
    }
    char line[64];
    std::snprintf(line, sizeof line, "%02d%02d,%d,%d\n", hh, mm, b.close, b.volume);
    text += line;
  }
  return text;
}

std::string MergeByDate(const fs::path& file, const std::map<std::string, std::string>& lines) {
  std::map<std::string, std::string> all;
  // A missing or unreadable file is treated as empty, so the first merge creates it.
  if (auto old = ReadWholeFile(file)) {
    size_t start = 0;
    while (start < old->size()) {
      size_t end = old->find('\n', start);
      if (end == std::string::npos) end = old->size();
      std::string line = old->substr(start, end - start);
      // The carriage return is stripped so that files with CRLF line endings key and merge the
      // same way. Blank lines are dropped.
      if (!line.empty() && line.back() == '\r') line.pop_back();
      // The key is the text before the first comma. When the stored file repeats a key, the later
      // line wins.
      if (!line.empty()) all[line.substr(0, line.find(','))] = line;
      start = end + 1;
    }
  }
  // New lines replace stored lines with the same date.
  for (const auto& [date, line] : lines) all[date] = line;
  std::string text;
  // The order is std::map's string order of the keys. It is chronological only for fixed-width,
  // year-first dates.
  for (const auto& [date, line] : all) text += line + "\n";
  return WriteFileAtomically(file, text);
}

std::string WriteDayFiles(const GeneratedDay& day, const fs::path& root, bool withBook,
                          const std::string& notesFile) {
  const Date& d = day.date;
  // The day archive goes first. A failure here skips every later write for this day.
  std::string error =
      WriteArchive(root / "DATA" / ArchiveWriter::DayArchiveName(d.year, d.month, d.day),
                   ArchiveWriter::DayArchive(DayMembers(day)));
  if (error.empty())
    error = WriteArchive(root / "DATA" / ArchiveWriter::KLineArchiveName(d.year, d.month, d.day),
                         ArchiveWriter::KLineArchive(KLineMembers(day)));
  if (error.empty() && withBook)
    error = WriteArchive(root / "TICKDATA" / ArchiveWriter::BookArchiveName(d.year, d.month, d.day),
                         ArchiveWriter::BookArchive(BookMembers(day)));
  if (error.empty())
    error = WriteFileAtomically(root / "TREND" / (d.Text('_') + ".txt"), TrendFile(day));
  if (error.empty() && !notesFile.empty())
    error =
        WriteFileAtomically(root / "DB" / notesFile, FormatTrainingNotes(WriteTrainingNotes(day)));
  return error;
}

}  // namespace kestrel::daygen
