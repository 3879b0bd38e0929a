#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace kestrel {

// dir/name when it exists; otherwise an entry of dir whose name matches
// ignoring ASCII case; otherwise dir/name (the path a new file gets).
std::filesystem::path FindCaseInsensitive(const std::filesystem::path& dir, std::string_view name);

bool EqualsIgnoreCase(std::string_view a, std::string_view b);

// A folder's entry names, read once for many look-ups by name: one listing
// instead of one per look-up.
class FolderListing {
 public:
  explicit FolderListing(std::filesystem::path dir);

  // What FindCaseInsensitive(dir, name) gives while the folder is unchanged,
  // but an empty path when the folder was read in full and holds no entry of
  // that name in any case. A folder that could not be read in full is asked again.
  std::filesystem::path Find(std::string_view name) const;

 private:
  std::filesystem::path dir_;
  std::vector<std::string> names_;  // in the order the folder gives them
  bool complete_ = false;
};

// The whole file, or nothing when it cannot be read.
std::optional<std::string> ReadWholeFile(const std::filesystem::path& path);

// Replaces the file's content without ever leaving a half-written file: writes a
// new temporary file beside it, flushes it, renames it over and syncs the
// folder. A symbolic link stays a link: the file it leads to is replaced. A
// read-only file is made writable first. Returns an error text, empty on success.
std::string WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes);

// The temporary file beside `path` that this process's atomic write uses:
// "<name>.tmp<process id>". Only a kill can leave one behind.
std::filesystem::path AtomicWriteTemporary(const std::filesystem::path& path);

// True for a file name of that form; `base` then gets the name it stands in for.
bool IsAtomicWriteTemporary(std::string_view fileName, std::string* base = nullptr);

// Appends to the file, creating it when missing. With a `lineEnd`, a file that
// is not empty and does not end with it (a line torn by an earlier failure) is
// ended first, so the new bytes never continue a torn line. A failed or short
// write (a full disk) cuts the file back to its old length, so no torn line is
// left. Returns an error text, empty on success.
std::string AppendToFile(const std::filesystem::path& path, std::string_view bytes,
                         std::string_view lineEnd = {});

// Clears a read-only attribute: gives the owner read and write permission.
void MakeWritable(const std::filesystem::path& path);

}  // namespace kestrel
