#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kestrel {

// True for a member name that can only name a file directly inside one folder:
// not empty, no path separator, no "..", no drive ("C:") or absolute form.
bool IsSafeMemberName(std::string_view name);

// Reads a zip archive held in memory (stored or deflated members). The central
// directory is found from the end, so bytes after the archive are accepted.
// Members are read into memory; nothing touches the disk. Not thread-safe.
class ZipReader {
 public:
  // A member above this size is treated as unreadable rather than exhausting memory.
  static constexpr size_t kMaxMemberBytes = size_t{256} << 20;

  // Called per member in archive order with its stored name and its bytes, or
  // nothing when it cannot be read (corrupt data, CRC mismatch, unsupported
  // method, refused name, too large). Returns false to stop the walk.
  using Visitor = std::function<bool(const std::string& name, std::optional<std::string> bytes)>;

  // Decides from a member's stored name whether it is visited at all; a member
  // it refuses is passed over without being inflated.
  using NameFilter = std::function<bool(const std::string& name)>;

  // Which stored names may be read at all; a member it refuses is visited
  // without bytes. IsSafeMemberName until set: a caller that accepts folders
  // in names takes over keeping them inside its own folder.
  using NameCheck = std::function<bool(std::string_view name)>;
  void SetReadableNames(NameCheck check);

  ZipReader();
  ~ZipReader();
  ZipReader(ZipReader&&) noexcept;
  ZipReader& operator=(ZipReader&&) noexcept;

  // Takes the archive's bytes; false when they hold no readable zip directory.
  bool Open(std::string bytes);
  void Close();
  bool IsOpen() const;

  // Number of members the directory announces.
  uint64_t MemberCount() const;

  // Caps the bytes that the members read from now on may inflate to, all of them
  // together; a member that would pass the cap is unreadable. Unlimited (but for
  // the per-member cap) until set.
  void LimitInflatedBytes(uint64_t total);

  // Visits every member `wanted` accepts (every member without a filter). A
  // directory entry that cannot be parsed is reported as a member without a name
  // and ends the walk. Returns false when the walk ended early for either reason.
  bool ForEachMember(const Visitor& visit, const NameFilter& wanted = {});

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  uint64_t inflateLeft_ = UINT64_MAX;
  NameCheck readable_;
};

}  // namespace kestrel
