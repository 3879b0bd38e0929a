#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "ImportSources.h"

namespace kestrel::daygen {

struct ImportRequest {
  NamedSources files;                           // --futures FILE with its --index, --stats, --daily
  std::optional<std::filesystem::path> folder;  // --futures-dir: every file in it
  std::optional<int32_t> reference;             // --reference: the futures reference price
  std::optional<std::string> month;             // --month: the contract month to replay
  std::filesystem::path out;
};

// Checks the command-line options; an error text, empty when valid.
std::string ParseImportRequest(const std::map<std::string, std::string>& options,
                               ImportRequest* request);

// Imports the exchange files into the data folder `request.out`, oldest day
// first, each day in the layout generated days have (day and K-line archives,
// trend, catalogue line; no book archive, since the files carry no book), so
// that each day's day bars come from the days before it. Every file is read
// and every day built in a temporary folder inside the data folder before
// anything is moved into place: on an error nothing stored changes. What was
// imported, and what a day lacks, goes to `report`, one line each. An error
// text naming the file, the line and what was expected; empty on success.
std::string Import(const ImportRequest& request, std::vector<std::string>* report);

}  // namespace kestrel::daygen
