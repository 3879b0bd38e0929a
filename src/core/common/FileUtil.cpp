#include "common/FileUtil.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <utility>

namespace kestrel {

namespace fs = std::filesystem;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

fs::path FindCaseInsensitive(const fs::path& dir, std::string_view name) {
  fs::path exact = dir / std::string(name);
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string entry = it->path().filename().string();
    if (EqualsIgnoreCase(entry, name)) return it->path();
  }
  return exact;
}

FolderListing::FolderListing(fs::path dir) : dir_(std::move(dir)) {
  std::error_code ec;
  fs::directory_iterator it(dir_, ec), end;
  for (; !ec && it != end; it.increment(ec)) names_.push_back(it->path().filename().string());
  complete_ = !ec;
}

fs::path FolderListing::Find(std::string_view name) const {
  if (!complete_) return FindCaseInsensitive(dir_, name);
  const auto first = std::find_if(names_.begin(), names_.end(), [&](const std::string& entry) {
    return EqualsIgnoreCase(entry, name);
  });
  if (first == names_.end()) return {};
  // The exact name wins when it exists, even if another case comes first.
  fs::path exact = dir_ / std::string(name);
  if (*first == name) return exact;
  std::error_code ec;
  if (fs::exists(exact, ec)) return exact;
  return dir_ / *first;
}

std::optional<std::string> ReadWholeFile(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::string bytes;
  char buffer[65536];
  while (in.read(buffer, sizeof buffer) || in.gcount() > 0) {
    bytes.append(buffer, static_cast<size_t>(in.gcount()));
  }
  if (in.bad()) return std::nullopt;
  return bytes;
}

void MakeWritable(const fs::path& path) {
  std::error_code ec;
  fs::permissions(path, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add, ec);
}

namespace {

// Writes all of `bytes`; an error text when the system refuses part of them.
std::string WriteAll(int fd, std::string_view bytes) {
  const char* p = bytes.data();
  size_t left = bytes.size();
  while (left > 0) {
    const ssize_t n = ::write(fd, p, left);
    if (n < 0) {
      if (errno == EINTR) continue;
      return std::strerror(errno);
    }
    p += n;
    left -= static_cast<size_t>(n);
  }
  return {};
}

// What completes the file's last line: `lineEnd`, or the part of it missing
// after a torn end (only LF after a lone CR); nothing for an empty or ended file.
std::string MissingLineEnd(int fd, off_t size, std::string_view lineEnd) {
  if (lineEnd.empty() || size == 0) return {};
  std::string tail(std::min<size_t>(lineEnd.size(), static_cast<size_t>(size)), '\0');
  const ssize_t n = ::pread(fd, tail.data(), tail.size(), size - static_cast<off_t>(tail.size()));
  if (n != static_cast<ssize_t>(tail.size())) return std::string(lineEnd);
  // The longest start of lineEnd that the file already ends with.
  for (size_t have = std::min(tail.size(), lineEnd.size()); have > 0; --have) {
    if (std::string_view(tail).substr(tail.size() - have) == lineEnd.substr(0, have))
      return std::string(lineEnd.substr(have));
  }
  return std::string(lineEnd);
}

}  // namespace

std::string AppendToFile(const fs::path& path, std::string_view bytes, std::string_view lineEnd) {
  // Reading is needed only to look at the last line's end.
  const int access = lineEnd.empty() ? O_WRONLY : O_RDWR;
  const int fd = ::open(path.c_str(), access | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return "無法寫入檔案 " + path.string() + "：" + std::strerror(errno);
  struct stat before {};
  if (::fstat(fd, &before) != 0) {
    const std::string error = std::strerror(errno);
    ::close(fd);
    return "無法寫入檔案 " + path.string() + "：" + error;
  }
  const std::string repair = MissingLineEnd(fd, before.st_size, lineEnd);
  std::string error = WriteAll(fd, repair + std::string(bytes));
  // A full disk may only show when the data is forced out.
  if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
  // A file that cannot be cut back is still reported, with both reasons.
  if (!error.empty() && ::ftruncate(fd, before.st_size) != 0)
    error += std::string("；") + std::strerror(errno);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (!error.empty()) return "無法寫入檔案 " + path.string() + "：" + error;
  return {};
}

namespace {

constexpr std::string_view kTemporaryMark = ".tmp";

// The file a chain of symbolic links ends at (the path itself when it is no
// link), so that a write replaces the target and keeps the link.
fs::path FinalTarget(const fs::path& path) {
  fs::path current = path;
  for (int hops = 0; hops < 40; ++hops) {  // the system's own bound on link chains
    std::error_code ec;
    if (!fs::is_symlink(current, ec)) return current;
    const fs::path next = fs::read_symlink(current, ec);
    if (ec) return current;
    current = next.is_absolute() ? next : current.parent_path() / next;
  }
  return current;
}

// Makes a rename in `folder` survive a crash; a file system that cannot sync a
// folder (EINVAL) has nothing to make durable.
std::string SyncFolder(const fs::path& folder) {
  const fs::path dir = folder.empty() ? fs::path(".") : folder;
  const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return std::strerror(errno);
  std::string error;
  if (::fsync(fd) != 0 && errno != EINVAL) error = std::strerror(errno);
  ::close(fd);
  return error;
}

}  // namespace

fs::path AtomicWriteTemporary(const fs::path& path) {
  fs::path temp = path;
  temp += std::string(kTemporaryMark) + std::to_string(::getpid());
  return temp;
}

bool IsAtomicWriteTemporary(std::string_view fileName, std::string* base) {
  const size_t mark = fileName.rfind(kTemporaryMark);
  if (mark == std::string_view::npos || mark == 0) return false;
  const std::string_view digits = fileName.substr(mark + kTemporaryMark.size());
  if (digits.empty()) return false;
  for (char c : digits)
    if (c < '0' || c > '9') return false;
  if (base != nullptr) *base = std::string(fileName.substr(0, mark));
  return true;
}

std::string WriteFileAtomically(const fs::path& path, std::string_view bytes) {
  const fs::path target = FinalTarget(path);
  std::error_code ec;
  const bool existed = fs::exists(target, ec);
  fs::perms keep = fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                   fs::perms::others_read;
  if (existed) {
    MakeWritable(target);
    keep = fs::status(target, ec).permissions();
  }
  // Created only here and now: an existing file or link of that name (another
  // writer's, or planted) is never written through or removed.
  const fs::path temp = AtomicWriteTemporary(target);
  const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return "無法寫入檔案 " + path.string() + "：" + std::strerror(errno);
  std::string error = WriteAll(fd, bytes);
  if (error.empty() && ::fchmod(fd, static_cast<mode_t>(keep)) != 0) error = std::strerror(errno);
  if (error.empty() && ::fsync(fd) != 0) error = std::strerror(errno);
  if (::close(fd) != 0 && error.empty()) error = std::strerror(errno);
  if (error.empty()) {
    fs::rename(temp, target, ec);
    if (ec) error = ec.message();
  }
  if (!error.empty()) {
    fs::remove(temp, ec);
    return "無法寫入檔案 " + path.string() + "：" + error;
  }
  // The rename is in the folder's entries; without this a crash may undo it.
  error = SyncFolder(target.parent_path());
  if (!error.empty()) return "無法寫入檔案 " + path.string() + "：" + error;
  return {};
}

}  // namespace kestrel
