/*
 * Gets the working folders ready at startup and copies an archive into the cache folder.
 * PrepareWorkingFolders creates the cache, data and diary folders, checks that each one can be
 * written, and then clears out stale atomic-write temporaries. In the work folder only temporaries
 * of the program's own two files are removed, while in the other folders every temporary goes.
 * Faults are gathered into one message, and an empty string means that all went well.
 */
#include "app/StartupFiles.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "common/FileUtil.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// The working folder's own files; anything else there may be the user's.
bool IsWorkFolderFile(const std::string& name) {
  return EqualsIgnoreCase(name, "setup.ini") || EqualsIgnoreCase(name, "Version.ini");
}

// Iteration stops at the first directory error. The check uses symlink_status, so a link named
// like a temporary is never followed and never removed.
void RemoveTemporariesIn(const fs::path& folder, bool onlyWorkFolderFiles) {
  std::error_code ec;
  for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
    std::string base;
    if (!IsAtomicWriteTemporary(it->path().filename().string(), &base)) continue;
    if (onlyWorkFolderFiles && !IsWorkFolderFile(base)) continue;
    std::error_code statusError;
    if (!fs::is_regular_file(it->symlink_status(statusError)) || statusError) continue;
    std::error_code removeError;
    fs::remove(it->path(), removeError);
  }
}

bool CanRead(const fs::path& path) {
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return false;
  std::ifstream in(path, std::ios::binary);
  return in.good();
}

}  // namespace

// Temporaries are cleared even when a folder fault was found. A folder that could not be created
// is not also tested for writing.
std::string PrepareWorkingFolders(const Folders& folders) {
  std::vector<std::string> faults;
  for (const fs::path* dir : {&folders.cache, &folders.data, &folders.diary}) {
    std::error_code ec;
    fs::create_directories(*dir, ec);
    if (ec) {
      faults.push_back("無法建立資料夾 " + dir->string() + "：" + ec.message());
    } else if (::access(dir->c_str(), W_OK) != 0) {
      faults.push_back("資料夾無法寫入 " + dir->string() + "：" + std::strerror(errno));
    }
  }
  RemoveStaleTemporaries(folders);
  if (faults.empty()) return {};
  std::string message;
  for (const std::string& fault : faults) message += fault + "\n";
  return message + "請確認工作資料夾 " + folders.work.string() + " 可以寫入。";
}

void RemoveStaleTemporaries(const Folders& folders) {
  RemoveTemporariesIn(folders.work, true);
  for (const fs::path* dir : {&folders.cache, &folders.data, &folders.diary})
    RemoveTemporariesIn(*dir, false);
}

// Returns either the copy's path or an error text, never both. Copying a file that already sits in
// the cache is skipped, since copy_file would then have the same file as its source and its
// target.
ArchiveCopy CopyArchiveToCache(const fs::path& archive, const Folders& folders) {
  if (!CanRead(archive)) return {{}, "無法讀取 " + archive.string()};
  const fs::path copy = folders.cache / archive.filename();
  std::error_code ec;
  // Already in the cache folder: there is nothing to copy.
  if (fs::equivalent(archive, copy, ec)) return {copy, {}};
  fs::copy_file(archive, copy, fs::copy_options::overwrite_existing, ec);
  if (!ec) return {copy, {}};
  // Only a partial copy of ours goes; a folder or link in the way stays.
  std::error_code ignored;
  // Only a regular file is removed, so a folder or link that was in the way and blocked the copy
  // is left alone.
  if (fs::is_regular_file(fs::symlink_status(copy, ignored))) fs::remove(copy, ignored);
  return {{},
          "無法將 " + archive.string() + " 複製到資料夾 " + folders.cache.string() + "：" +
              ec.message() + "\n請確認該資料夾可以寫入。"};
}

}  // namespace kestrel
