/*
 * Builds a day from MarketModel for a seed, date and pattern, then writes it as the trainer's day
 * archive and, when asked, its book archive into a fresh temporary folder. It then loads the
 * archive back with LoadDayArchive, using a scripted prompter, a recording sleeper and a sink, and
 * deletes the folder before returning.
 */
#include "LoadedDay.h"

#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>

#include "DayFiles.h"
#include "app/AppSettings.h"
#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/ProfileFile.h"
#include "common/Prompter.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::daygen {

namespace fs = std::filesystem;

std::unique_ptr<TradingDay> LoadGeneratedDay(uint64_t seed, const Date& date, Pattern pattern,
                                             bool withBook) {
  // The process id combined with a shared atomic counter gives each call its own folder, even
  // across threads and concurrent processes.
  static std::atomic<int> serial{0};
  const fs::path root = fs::temp_directory_path() / ("kestrel-day-" + std::to_string(::getpid()) +
                                                     "-" + std::to_string(serial++));
  std::error_code ec;
  // Errors from creating the folders are not checked here. They surface as a failed write below,
  // which makes the result null.
  fs::create_directories(root / "cache", ec);
  fs::create_directories(root / "data", ec);
  MarketModel model(seed);
  const GeneratedDay generated = model.Generate(date, pattern);
  const std::string name = ArchiveWriter::DayArchiveName(date.year, date.month, date.day);
  auto day = std::make_unique<TradingDay>();
  day->hasRealBook = withBook;
  const std::string bookName = ArchiveWriter::BookArchiveName(date.year, date.month, date.day);
  // The book archive is written only when `withBook` is set, because of the `||` short-circuit.
  if (WriteFileAtomically(root / "cache" / name, ArchiveWriter::DayArchive(DayMembers(generated)))
          .empty() &&
      (!withBook || WriteFileAtomically(root / "cache" / bookName,
                                        ArchiveWriter::BookArchive(BookMembers(generated)))
                        .empty())) {
    const AppSettings settings = ReadAppSettings(ProfileFile());
    ScriptedPrompter prompter;
    RecordingSleeper sleeper;
    DayLoadSink sink;
    // The result is also discarded when the loader's `hasRealBook` ends up differing from what was
    // requested.
    if (!LoadDayArchive(*day, name,
                        {root / "cache", root / "data", settings, prompter, sleeper, sink}) ||
        day->hasRealBook != withBook)
      day.reset();
  } else {
    day.reset();
  }
  // The folder is removed on every path. The loaded day has already been read into memory.
  fs::remove_all(root, ec);
  return day;
}

}  // namespace kestrel::daygen
