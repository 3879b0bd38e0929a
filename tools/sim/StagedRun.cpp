#include "StagedRun.h"

#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::sim {

namespace {

void Tell(std::ostream& err, std::string_view program, const std::string& text) {
  err << program << ": " << text << "\n";
}

}  // namespace

std::optional<SimScript> ReadRunScript(const RunFiles& f, std::string_view program,
                                       std::ostream& err) {
  if (!f.orders) return SimScript{};
  const std::optional<std::string> text = ReadWholeFile(*f.orders);
  if (!text) {
    Tell(err, program, "cannot read the order script " + f.orders->string());
    return std::nullopt;
  }
  SimScript script = ParseSimScript(*text);
  for (const SimScriptError& e : script.errors)
    err << program << ": " << f.orders->string() << " line " << e.lineNo << ": " << e.message
        << "\n";
  if (!script.errors.empty()) return std::nullopt;
  return script;
}

std::optional<ProfileFile> ReadRunSettings(const RunFiles& f, std::string_view program,
                                           std::ostream& err) {
  // A missing key reads as its default; so does every key without a file. A
  // file that exists but cannot be read must not pass for one without keys.
  if (!f.settings) return ProfileFile();
  const std::optional<std::string> bytes = ReadWholeFile(*f.settings);
  if (!bytes) {
    Tell(err, program, "cannot read the settings file " + f.settings->string());
    return std::nullopt;
  }
  return ProfileFile::FromBytes(*f.settings, *bytes);
}

std::unique_ptr<StagedRun> StageDay(const RunFiles& f, const ProfileFile& setup,
                                    std::string_view program, std::ostream& err) {
  const auto fail = [&](const std::string& text) -> std::unique_ptr<StagedRun> {
    Tell(err, program, text);
    return nullptr;
  };
  auto run = std::make_unique<StagedRun>();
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

std::unique_ptr<StagedRun> StageRun(const RunFiles& f, std::string_view program,
                                    std::ostream& err) {
  if (const std::string missing = CheckRunFiles(f); !missing.empty()) {
    Tell(err, program, missing);
    return nullptr;
  }
  std::optional<SimScript> script = ReadRunScript(f, program, err);
  if (!script) return nullptr;
  const std::optional<ProfileFile> setup = ReadRunSettings(f, program, err);
  if (!setup) return nullptr;
  std::unique_ptr<StagedRun> run = StageDay(f, *setup, program, err);
  if (run) run->script = std::move(*script);
  return run;
}

}  // namespace kestrel::sim
