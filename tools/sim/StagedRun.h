#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "RunFiles.h"
#include "SimScript.h"
#include "SimWorkspace.h"
#include "app/AppConfig.h"
#include "common/ProfileFile.h"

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

// The steps of StageRun, for a batch that reads each script and the settings
// once and stages each day once; each writes its problems to `err` as
// StageRun does and returns nothing then.
//
// The whole order script of `files.orders` parsed; an empty one without it.
std::optional<SimScript> ReadRunScript(const RunFiles& files, std::string_view program,
                                       std::ostream& err);
// setup.ini of `files.settings`; no keys without it.
std::optional<ProfileFile> ReadRunSettings(const RunFiles& files, std::string_view program,
                                           std::ostream& err);
// The workspace with the copies of the day and its book, and the
// configuration; the script is left empty.
std::unique_ptr<StagedRun> StageDay(const RunFiles& files, const ProfileFile& setup,
                                    std::string_view program, std::ostream& err);

}  // namespace kestrel::sim
