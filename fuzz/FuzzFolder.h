#pragma once

#include <filesystem>

namespace kestrel::fuzz {

// A private folder under the system's temporary folder, made on first use and
// removed when the process ends normally. Fuzz targets that must go through
// files (the loader reads archives from its cache folder) write there; it is
// never the process's current directory.
const std::filesystem::path& FuzzFolder();

}  // namespace kestrel::fuzz
