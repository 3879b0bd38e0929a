#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel::sim {

// The files a headless run reads, as its command line names them; shared by
// kestrel-sim and kestrel-snap. Plain value; not thread-safe.
struct RunFiles {
  std::filesystem::path archive;                  // the day archive (TICK_YYYY_MM_DD.zip)
  std::optional<std::filesystem::path> book;      // its book archive: the day has a real book
  std::optional<std::filesystem::path> data;      // K-line history; an empty temporary one if not
  std::optional<std::filesystem::path> settings;  // setup.ini
  std::optional<std::filesystem::path> orders;    // the order script

  // The field of a file option ("--book", "--data", "--settings", "--orders");
  // null for any other argument.
  std::optional<std::filesystem::path>* FileOption(std::string_view flag);
};

// Checks that every named file exists before anything is copied or loaded; an
// error text naming the first one missing, empty when all are there.
std::string CheckRunFiles(const RunFiles& files);

}  // namespace kestrel::sim
