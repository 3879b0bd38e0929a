/*
 * Maps the four file flags to their fields of RunFiles. It checks the named files in a fixed order
 * (archive, book, settings, orders, data) and stops at the first one missing.
 */
#include "RunFiles.h"

namespace kestrel::sim {

namespace {

namespace fs = std::filesystem;

// Filesystem errors such as a denied permission count as "not there" rather than throwing, because
// the error_code overload is used.
bool IsFile(const fs::path& path) {
  std::error_code ec;
  return fs::is_regular_file(path, ec);
}

bool IsFolder(const fs::path& path) {
  std::error_code ec;
  return fs::is_directory(path, ec);
}

}  // namespace

std::optional<fs::path>* RunFiles::FileOption(std::string_view flag) {
  if (flag == "--book") return &book;
  if (flag == "--data") return &data;
  if (flag == "--settings") return &settings;
  if (flag == "--orders") return &orders;
  return nullptr;
}

std::string CheckRunFiles(const RunFiles& f) {
  if (!IsFile(f.archive)) return "no such archive: " + f.archive.string();
  if (f.book && !IsFile(*f.book)) return "no such book archive: " + f.book->string();
  if (f.settings && !IsFile(*f.settings)) return "no such settings file: " + f.settings->string();
  if (f.orders && !IsFile(*f.orders)) return "no such order script: " + f.orders->string();
  if (f.data && !IsFolder(*f.data)) return "no such data folder: " + f.data->string();
  return "";
}

}  // namespace kestrel::sim
