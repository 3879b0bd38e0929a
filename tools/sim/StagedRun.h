#pragma once

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>

#include "RunFiles.h"
#include "SimScript.h"
#include "SimWorkspace.h"
#include "app/AppConfig.h"

namespace kestrel::sim {

// What a headless run starts from once its files are checked: the parsed
// order script, the configuration read from setup.ini (folders in a private
// workspace, the K-line history from --data) and copies of the day archive and
// its book in the workspace's cache, where the loader consumes them. Not
// copyable; not thread-safe.
struct StagedRun {
  SimScript script;
  AppConfig config;
  std::unique_ptr<SimWorkspace> workspace;
  std::string archiveName;  // the copy's name in the workspace's cache
  bool hasBook = false;

  std::filesystem::path ArchiveCopy() const { return workspace->Cache() / archiveName; }
};

// Checks the files, parses the whole script, reads the settings and copies
// the archive (and the book, under the name the loader looks for) into a new
// workspace. Every problem is written to `err` as "PROGRAM: ..."; nothing is
// returned then.
std::unique_ptr<StagedRun> StageRun(const RunFiles& files, std::string_view program,
                                    std::ostream& err);

}  // namespace kestrel::sim
