/*
 * Makes one private folder under the temporary directory with mkdtemp on the first call to
 * FuzzFolder and keeps it in a function-local static. The folder and its contents are removed at
 * normal exit, and the process aborts if the folder cannot be made.
 */
#include "FuzzFolder.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <system_error>

namespace kestrel::fuzz {

namespace {

class OwnedFolder {
 public:
  OwnedFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kestrel-fuzz-XXXXXX").string();
    if (::mkdtemp(pattern.data()) == nullptr) {
      std::perror("kestrel fuzz: mkdtemp");
      std::abort();
    }
    path_ = pattern;
  }
  ~OwnedFolder() {
    std::error_code ec;
    std::filesystem::remove_all(path_, ec);
  }
  const std::filesystem::path& path() const { return path_; }

 private:
  std::filesystem::path path_;
};

}  // namespace

const std::filesystem::path& FuzzFolder() {
  static const OwnedFolder folder;
  return folder.path();
}

}  // namespace kestrel::fuzz
