#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "CashIndexFile.h"
#include "DailyHistoryFile.h"
#include "FuturesTradeFile.h"
#include "PublicText.h"

namespace kestrel::daygen {

// The product the trainer replays: the large index contract.
inline constexpr const char* kImportedProduct = "TX";

// What a downloaded file holds, told by its header.
enum class SourceKind { Futures, Index, Statistics, Daily, Unknown };
SourceKind KindOf(const SourceText& text);

// The exchange files of an import, read and parsed.
struct ImportSources {
  struct Trades {
    FuturesTrades trades;
    std::optional<Date> nameDate;  // the day the file's name gives
  };
  std::vector<Trades> futures;
  std::vector<CashIndex> indexes;           // dated by title, else by file name
  std::vector<OrderStatistics> statistics;  // likewise
  DailyHistory daily;                       // the rows of every daily history file
};

// Files named on the command line, each of the kind its option says.
struct NamedSources {
  std::vector<std::filesystem::path> futures, index, statistics, daily;
};

// Reads and parses named files. An error text naming the file, the line and
// what was expected; empty on success.
std::string ReadNamedSources(const NamedSources& files, ImportSources* sources);

// Reads every file of a folder (hidden ones aside), telling each one's kind by
// its header. Errors as ReadNamedSources; a file of no known kind is one.
std::string ReadFolderSources(const std::filesystem::path& folder, ImportSources* sources);

}  // namespace kestrel::daygen
