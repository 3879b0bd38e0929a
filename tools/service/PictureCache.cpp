/*
 * Renders the trend picture for a date on demand and keeps the most recently used pictures, up to
 * capacity_, under one mutex. entries_ maps each date to its stamp, its GIF and an iterator into
 * recent_, a list of dates with the most recently used at the front. A cached picture is reused
 * only while the trend file's stamp is unchanged; otherwise the file is read, parsed and rendered
 * again.
 */
#include "service/PictureCache.h"

#include <sys/stat.h>

#include "common/FileUtil.h"
#include "service/TrendPicture.h"

namespace kestrel::service {

std::shared_ptr<const std::string> PictureCache::Get(const Date& date) {
  const std::optional<std::filesystem::path> found = data_.TrendFile(date);
  if (!found) return nullptr;
  const std::filesystem::path& trend = *found;
  struct stat info {};
  if (::stat(trend.c_str(), &info) != 0 || !S_ISREG(info.st_mode)) return nullptr;
  // The stamp is the modification time in nanoseconds plus the file size, so it moves when the
  // file is rewritten or resized; for example, 10 s, 5 ns and 300 bytes give 10000000305.
  const int64_t stamp = info.st_mtim.tv_sec * 1000000000LL + info.st_mtim.tv_nsec +
                        static_cast<int64_t>(info.st_size);

  // One lock over rendering too: a picture takes milliseconds and is made once.
  std::lock_guard lock(mutex_);
  auto it = entries_.find(date);
  if (it != entries_.end() && it->second.stamp == stamp) {
    // splice moves the date to the front without invalidating the iterator stored in the entry.
    recent_.splice(recent_.begin(), recent_, it->second.use);
    return it->second.gif;
  }
  const std::optional<std::string> text = ReadWholeFile(trend);
  // A failed read or render returns nullptr and leaves any stale entry as it was.
  if (!text) return nullptr;
  const std::shared_ptr<const Catalogue> catalogue = data_.catalogue();
  std::string gif = RenderTrendPicture(date, ParseTrendFile(*text), catalogue->Find(date));
  if (gif.empty()) return nullptr;

  // The stale entry goes before eviction, so it does not take up a slot.
  if (it != entries_.end()) {
    recent_.erase(it->second.use);
    entries_.erase(it);
  }
  // Evicts from the back of recent_, the least recently used, until there is room for one more.
  while (entries_.size() >= capacity_ && !recent_.empty()) {
    entries_.erase(recent_.back());
    recent_.pop_back();
  }
  recent_.push_front(date);
  Entry entry{stamp, std::make_shared<const std::string>(std::move(gif)), recent_.begin()};
  // Callers share ownership of the GIF, so a picture they hold stays alive after it is evicted.
  return entries_.emplace(date, std::move(entry)).first->second.gif;
}

}  // namespace kestrel::service
