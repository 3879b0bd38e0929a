/*
 * Reads the exchanges' downloaded files from disk, decodes them and parses each into the matching
 * list of an ImportSources. Both entry points follow the same path: ReadText loads and decodes one
 * file, then Add parses it by kind and appends the result. ReadNamedSources takes each file's kind
 * from the option that named it; ReadFolderSources tells the kind from the file's header through
 * KindOf. The first error stops the whole read, and whatever was parsed before it stays in
 * `sources`.
 */
#include "ImportSources.h"

#include <algorithm>

#include "common/FileUtil.h"

namespace kestrel::daygen {

namespace fs = std::filesystem;

namespace {

// Larger than any day's trade file, zipped or not.
constexpr uintmax_t kLargestSource = uintmax_t{1} << 30;

std::string ReadText(const fs::path& path, SourceText* text) {
  std::error_code ec;
  const uintmax_t size = fs::file_size(path, ec);
  if (ec) return SourceMessage(path.string(), 0, "cannot be read: " + ec.message());
  if (size > kLargestSource) return SourceMessage(path.string(), 0, "too large for a day's file");
  const std::optional<std::string> bytes = ReadWholeFile(path);
  if (!bytes) return SourceMessage(path.string(), 0, "cannot be read");
  return DecodePublicFile(path.string(), *bytes, text);
}

std::optional<Date> NameDate(const fs::path& path) {
  return DateInName(path.filename().string());
}

// Each kind is parsed into a local value and appended only when its parser returns no error. Index
// and statistics records take the date from the file's name when their own title gave none. Daily
// history rows from every file are merged into the one `sources->daily`, which keeps the file name
// of the first file that set one. SourceKind::Unknown falls through to the error below.
std::string Add(SourceKind kind, const fs::path& path, const SourceText& text,
                ImportSources* sources) {
  switch (kind) {
    case SourceKind::Futures: {
      ImportSources::Trades t;
      t.nameDate = NameDate(path);
      std::string error = ParseFuturesTrades(text, kImportedProduct, &t.trades);
      if (error.empty()) sources->futures.push_back(std::move(t));
      return error;
    }
    case SourceKind::Index: {
      CashIndex index;
      std::string error = ParseCashIndex(text, &index);
      if (!index.date) index.date = NameDate(path);
      if (error.empty()) sources->indexes.push_back(std::move(index));
      return error;
    }
    case SourceKind::Statistics: {
      OrderStatistics statistics;
      std::string error = ParseOrderStatistics(text, &statistics);
      if (!statistics.date) statistics.date = NameDate(path);
      if (error.empty()) sources->statistics.push_back(std::move(statistics));
      return error;
    }
    case SourceKind::Daily: {
      DailyHistory daily;
      std::string error = ParseDailyHistory(text, kImportedProduct, &daily);
      if (error.empty())
        sources->daily.rows.insert(sources->daily.rows.end(), daily.rows.begin(), daily.rows.end());
      if (sources->daily.file.empty()) sources->daily.file = daily.file;
      return error;
    }
    case SourceKind::Unknown: break;
  }
  return SourceMessage(text.name, 0,
                       "not a file the import reads: expected the futures exchange's daily trade "
                       "or daily history file, or the stock exchange's index or order "
                       "statistics file");
}

}  // namespace

// The tests run in this order and the first header found decides the kind, so a file that holds
// several of these headings takes the earliest kind in the list.
SourceKind KindOf(const SourceText& text) {
  if (FindTable(text, "成交時間")) return SourceKind::Futures;
  if (FindTable(text, "累積委託買進筆數")) return SourceKind::Statistics;
  if (FindTable(text, "發行量加權股價指數") || FindTable(text, "加權指數"))
    return SourceKind::Index;
  if (FindTable(text, "契約")) return SourceKind::Daily;
  return SourceKind::Unknown;
}

std::string ReadNamedSources(const NamedSources& files, ImportSources* sources) {
  // The groups hold references to the caller's vectors. Their order fixes the processing order:
  // all futures files first, then index, then statistics, then daily.
  const struct {
    const std::vector<fs::path>& paths;
    SourceKind kind;
  } groups[] = {{files.futures, SourceKind::Futures},
                {files.index, SourceKind::Index},
                {files.statistics, SourceKind::Statistics},
                {files.daily, SourceKind::Daily}};
  for (const auto& group : groups) {
    for (const fs::path& path : group.paths) {
      SourceText text;
      if (std::string error = ReadText(path, &text); !error.empty()) return error;
      if (std::string error = Add(group.kind, path, text, sources); !error.empty()) return error;
    }
  }
  return "";
}

std::string ReadFolderSources(const fs::path& folder, ImportSources* sources) {
  std::error_code ec;
  if (!fs::is_directory(folder, ec)) return "not a folder: " + folder.string();
  std::vector<fs::path> paths;
  // The loop stops at the first listing error, which is reported after the loop ends.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // Names starting with '.', directories and other non-regular entries are skipped.
    if (name.empty() || name[0] == '.' || !it->is_regular_file()) continue;
    paths.push_back(it->path());
  }
  if (ec) return "cannot list " + folder.string() + ": " + ec.message();
  // Sorting makes the processing order, and so the order of the appended results, independent of
  // the order the directory listing returns.
  std::sort(paths.begin(), paths.end());
  for (const fs::path& path : paths) {
    SourceText text;
    if (std::string error = ReadText(path, &text); !error.empty()) return error;
    if (std::string error = Add(KindOf(text), path, text, sources); !error.empty()) return error;
  }
  // A folder import must yield at least one futures trade file. ReadNamedSources has no such
  // check.
  if (sources->futures.empty())
    return "no futures trade file in " + folder.string() + ": nothing to import";
  return "";
}

}  // namespace kestrel::daygen
