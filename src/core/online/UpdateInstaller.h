#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "trading/UserMessage.h"

namespace kestrel {

class Sleeper;

// A member's stored name as a path inside the program folder: "/" or "\"
// between folders. Nothing for a name that could leave the folder or name no
// file: empty, absolute, a drive or ":" anywhere, a "..", "." or empty part,
// a control character.
std::optional<std::vector<std::string>> UpdateMemberParts(std::string_view name);

// A folder entry of the archive ("sub/"): nothing to install.
bool IsUpdateFolderEntry(std::string_view name);

// The file one member replaces and where the old file waits meanwhile.
struct UpdateTarget {
  std::string member;            // as stored in the archive
  std::filesystem::path file;    // inside the program folder
  std::filesystem::path backup;  // empty when the file gets no backup
};

// The member's target: each part matches an existing entry ignoring letter
// case (so a member replaces its file instead of making a twin), missing
// parts are taken as named. Refused with the message to show when the name
// is unsafe, leads out of the folder (through a symbolic link too) or names
// a folder or anything else that is not a file.
struct ResolvedTarget {
  std::optional<UpdateTarget> target;
  std::optional<UserMessage> refusal;
};
ResolvedTarget ResolveUpdateTarget(const std::filesystem::path& programFolder,
                                   std::string_view member);

// Puts `bytes` in place of the target's file: the old file moves to the
// backup, the new one is written (missing folders created) with the old
// file's permissions, then the backup goes. When the write fails the old file
// comes back and the message says so. Pauses 100 ms after setting the old
// file aside.
std::optional<UserMessage> ReplaceUpdateFile(const UpdateTarget& target, std::string_view bytes,
                                             Sleeper& sleeper);

// A member's name as the user reads it (stored names may be CP950).
std::string ShownMemberName(std::string_view member);

}  // namespace kestrel
