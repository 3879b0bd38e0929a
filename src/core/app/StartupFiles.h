#pragma once

#include <filesystem>
#include <string>

#include "common/Folders.h"

namespace kestrel {

// The start-up's work on the program's folders, done once the instance lock is
// held (so no other copy is writing in them): creates cache, data and Diary and
// removes the temporaries that atomic writes of a killed run left. Returns the
// message to show when a folder cannot be made or written, naming it and why;
// empty when all is well.
std::string PrepareWorkingFolders(const Folders& folders);

// Removes the program's own stale temporaries ("<name>.tmp<process id>", plain
// files only, never a link or a folder): any in cache, data and Diary, which
// only the program writes; in the working folder, which may hold the user's own
// files, only those of setup.ini and Version.ini. Subfolders are not entered.
void RemoveStaleTemporaries(const Folders& folders);

// An archive named on the command line, copied into the cache folder to be
// loaded as a download would be.
struct ArchiveCopy {
  std::filesystem::path copy;  // empty on failure
  std::string error;           // the message to show; empty on success
};

// Tells an archive that cannot be read apart from a cache folder that cannot be
// written, and names the file or folder at fault. A failed copy leaves nothing
// in the cache folder.
ArchiveCopy CopyArchiveToCache(const std::filesystem::path& archive, const Folders& folders);

}  // namespace kestrel
