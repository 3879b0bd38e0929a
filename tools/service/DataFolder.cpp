/*
 * Resolves paths inside the data folder and keeps its text files parsed, parsing each again only
 * when its size or modification time changes. A Watched file keeps its last value behind its own
 * mutex and hands out shared pointers, so a caller keeps an old value while a newer one replaces
 * it. TradingDays merges the catalogue's days with the K-line archives found in DATA/ and caches
 * the list until the catalogue value or the folder's time changes. Served and trend files pass
 * through ResolveInside.
 */
#include "service/DataFolder.h"

#include <sys/stat.h>

#include <algorithm>

#include "common/FileUtil.h"
#include "service/FileNames.h"

namespace kestrel::service {

namespace fs = std::filesystem;

// A parsed text file, parsed again when its size or modification time changes.
template <class T>
struct DataFolder::Watched {
  using Parser = std::function<T(std::string_view, std::vector<std::string>*)>;

  Watched(fs::path file, Parser parse) : path(std::move(file)), parser(std::move(parse)) {}

  // A file that is missing or not regular gets stamp and size -1 and is parsed as empty text, so a
  // caller always gets a value.
  std::shared_ptr<const T> Get(const WarningSink& warn) {
    struct stat info {};
    const bool exists = ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
    const int64_t stamp = exists ? info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec : -1;
    const int64_t size = exists ? static_cast<int64_t>(info.st_size) : -1;
    std::lock_guard lock(mutex);
    // The -2 starting marks match no stat result, so the first call always parses; a file that
    // stays missing keeps -1 and is parsed only once.
    if (value && stamp == lastStamp && size == lastSize) return value;
    std::vector<std::string> warnings;
    const std::optional<std::string> text = exists ? ReadWholeFile(path) : std::nullopt;
    value = std::make_shared<const T>(parser(text.value_or(""), &warnings));
    lastStamp = stamp;
    lastSize = size;
    // Warnings are reported only when the file is parsed, not on cached calls.
    if (warn)
      for (const std::string& w : warnings) warn(path.filename().string() + " " + w);
    return value;
  }

  fs::path path;
  Parser parser;
  std::mutex mutex;
  std::shared_ptr<const T> value;
  int64_t lastStamp = -2;
  int64_t lastSize = -2;
};

DataFolder::DataFolder(fs::path root, WarningSink warn)
    : root_(std::move(root)), warn_(std::move(warn)) {
  catalogue_ = std::make_unique<Watched<Catalogue>>(
      root_ / kCatalogueName,
      [](std::string_view text, std::vector<std::string>* w) { return Catalogue::Parse(text, w); });
  training_ = std::make_unique<Watched<std::vector<TrainingDay>>>(
      root_ / kTrainingName, [](std::string_view text, std::vector<std::string>* w) {
        return ParseTrainingList(text, w);
      });
  config_ = std::make_unique<Watched<ServiceConfig>>(
      root_ / kConfigName, [](std::string_view text, std::vector<std::string>* w) {
        return ServiceConfig::Parse(text, w);
      });
}

DataFolder::~DataFolder() = default;

fs::path DataFolder::FolderPath(ServedFolder folder) const {
  switch (folder) {
    case ServedFolder::kDayData: return root_ / "DATA";
    case ServedFolder::kBookData: return root_ / "TICKDATA";
    case ServedFolder::kTrainingAndUpdates: return root_ / "DB";
  }
  return root_ / "DATA";
}

std::optional<fs::path> DataFolder::TrendFile(const Date& date) const {
  return ResolveInside(root_ / "TREND" / (DateKey(date) + ".txt"));
}

std::optional<fs::path> DataFolder::ServedFile(ServedFolder folder, std::string_view name) const {
  if (!IsSafeFileName(name)) return std::nullopt;
  return ResolveInside(FolderPath(folder) / std::string(name));
}

// Links may point anywhere inside the data folder (the folder itself may be
// reached through one); whatever resolves outside it is not ours to serve.
std::optional<fs::path> DataFolder::ResolveInside(const fs::path& path) const {
  std::error_code ec;
  const fs::path root = fs::canonical(root_, ec);
  if (ec) return std::nullopt;
  fs::path resolved = fs::canonical(path, ec);
  // canonical fails on a missing file or a broken link, so both give nothing.
  if (ec || !fs::is_regular_file(resolved, ec)) return std::nullopt;
  const auto [inRoot, inFile] =
      std::mismatch(root.begin(), root.end(), resolved.begin(), resolved.end());
  // Compared by path component, not by characters: with root /srv/data, /srv/data/DATA/a.zip
  // passes, /srv/database/a.zip fails where data and database differ, and the root itself fails
  // because nothing follows it.
  if (inRoot != root.end() || inFile == resolved.end()) return std::nullopt;
  return resolved;
}

bool DataFolder::HasDayArchive(const Date& date) const {
  return ServedFile(ServedFolder::kDayData, DayArchiveName(date)).has_value();
}

std::shared_ptr<const Catalogue> DataFolder::catalogue() {
  return catalogue_->Get(warn_);
}

std::shared_ptr<const std::vector<Date>> DataFolder::TradingDays() {
  // catalogue() returns the same pointer until catalogue.txt is parsed again, so the pointer
  // comparison below tells whether it changed.
  std::shared_ptr<const Catalogue> current = catalogue();
  const fs::path folder = FolderPath(ServedFolder::kDayData);
  struct stat info {};
  const int64_t stamp = ::stat(folder.c_str(), &info) == 0
                            ? info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec
                            : -1;
  std::lock_guard lock(daysMutex_);
  // A file added to or removed from DATA/ changes the folder's time.
  if (days_ && current == daysCatalogue_ && stamp == daysFolderStamp_) return days_;
  std::vector<Date> days;
  for (const CatalogueDay& day : current->days()) days.push_back(day.date);
  std::error_code ec;
  // A missing or unreadable folder sets ec and ends the loop at once, leaving only the catalogue's
  // days.
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    // K_YYYY_MM_DD.zip
    if (name.size() != 16 || name.compare(0, 2, "K_") != 0 || name.compare(12, 4, ".zip") != 0)
      continue;
    std::string text = name.substr(2, 10);
    // The ten characters between "K_" and ".zip" must have underscores at offsets 4 and 7; these
    // become slashes for ParseDate, and a name that does not parse is skipped.
    if (text[4] != '_' || text[7] != '_') continue;
    text[4] = text[7] = '/';
    if (auto date = ParseDate(text)) days.push_back(*date);
  }
  std::sort(days.begin(), days.end());
  // A day that is both in the catalogue and archived is kept once.
  days.erase(std::unique(days.begin(), days.end()), days.end());
  days_ = std::make_shared<const std::vector<Date>>(std::move(days));
  daysCatalogue_ = std::move(current);
  daysFolderStamp_ = stamp;
  return days_;
}

std::shared_ptr<const std::vector<TrainingDay>> DataFolder::training() {
  return training_->Get(warn_);
}

std::shared_ptr<const ServiceConfig> DataFolder::config() {
  return config_->Get(warn_);
}

}  // namespace kestrel::service
