#pragma once

#include <filesystem>
#include <map>
#include <string>

#include "MarketModel.h"

namespace kestrel::daygen {

// The files the practice service reads beside its folders.
inline constexpr const char* kCatalogueFile = "catalogue.txt";
inline constexpr const char* kTrainingFile = "training.txt";

// The day's catalogue line: date,open,high,low,close,volume,change,range,main,secondary.
std::string CatalogueLine(const GeneratedDay& day);

// The minute trend the service draws its day pictures from: "HHMM,price,volume"
// with the price at the end of each minute, 08:46 to 13:45.
std::string TrendFile(const GeneratedDay& day);

// Lines of a date-keyed list file, merged with new ones (same date replaced),
// written back in date order. An error text, empty on success.
std::string MergeByDate(const std::filesystem::path& file,
                        const std::map<std::string, std::string>& lines);

// Writes an archive built by ArchiveWriter (empty when it could not be built).
std::string WriteArchive(const std::filesystem::path& path, const std::string& bytes);

// Writes one day below `root` in the data-folder layout: its day and K-line
// archives in DATA/, its book archive in TICKDATA/ when `withBook`, its trend in
// TREND/ and, when `notesFile` is not empty, its training notes in DB/. The
// folders must exist. An error text, empty on success.
std::string WriteDayFiles(const GeneratedDay& day, const std::filesystem::path& root, bool withBook,
                          const std::string& notesFile);

}  // namespace kestrel::daygen
