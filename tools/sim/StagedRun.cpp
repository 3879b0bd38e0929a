#include "StagedRun.h"

#include <optional>

#include "common/FileUtil.h"
#include "common/ProfileFile.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::sim {

std::unique_ptr<StagedRun> StageRun(const RunFiles& f, std::string_view program,
                                    std::ostream& err) {
  const auto fail = [&](const std::string& text) -> std::unique_ptr<StagedRun> {
    err << program << ": " << text << "\n";
    return nullptr;
  };
  if (const std::string missing = CheckRunFiles(f); !missing.empty()) return fail(missing);

  auto run = std::make_unique<StagedRun>();
  if (f.orders) {
    const std::optional<std::string> text = ReadWholeFile(*f.orders);
    if (!text) return fail("cannot read the order script " + f.orders->string());
    run->script = ParseSimScript(*text);
    for (const SimScriptError& e : run->script.errors)
      err << program << ": " << f.orders->string() << " line " << e.lineNo << ": " << e.message
          << "\n";
    if (!run->script.errors.empty()) return nullptr;
  }

  // A missing key reads as its default; so does every key without a file. A
  // file that exists but cannot be read must not pass for one without keys.
  if (f.settings && !ReadWholeFile(*f.settings))
    return fail("cannot read the settings file " + f.settings->string());
  const ProfileFile setup = f.settings ? ProfileFile::Load(*f.settings) : ProfileFile();

  std::string error;
  run->workspace = SimWorkspace::Create(&error, program);
  if (!run->workspace) return fail(error);
  const SimWorkspace& ws = *run->workspace;

  run->archiveName = f.archive.filename().string();
  error = ws.CopyIntoCache(f.archive, run->archiveName);
  if (!error.empty()) return fail(error);
  // The loader finds the book beside the day under the name the download gives
  // it. A day whose name holds no date is refused by the loader later.
  run->hasBook = f.book.has_value();
  if (f.book) {
    if (const std::optional<ArchiveDate> date = ParseArchiveDate(run->archiveName)) {
      const std::string bookName =
          ArchiveWriter::BookArchiveName(date->year, date->month, date->day);
      error = ws.CopyIntoCache(*f.book, bookName);
      if (!error.empty()) return fail(error);
    }
  }

  AppConfig& config = run->config;
  config.folders = Folders::FromWork(ws.Root());
  config.folders.cache = ws.Cache();
  config.folders.data = f.data ? *f.data : ws.Data();
  config.settings = ReadAppSettings(setup);
  // A book is only downloaded with its use switched on.
  if (run->hasBook) config.settings.REAL_5B = 1;
  config.contract = DeriveContract(config.settings);
  config.colours = LoadColourSettings(setup);
  return run;
}

}  // namespace kestrel::sim
