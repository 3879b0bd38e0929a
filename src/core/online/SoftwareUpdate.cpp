/*
 * Checks the service for a newer program version and installs its archive. CheckForUpdate fetches
 * and parses the version reply, compares versions and asks the user; RunUpdate then downloads the
 * archive, saves it in the program folder, reads every member with its target resolved through
 * ReadMembers, deletes the archive, and only then replaces files one by one through
 * ReplaceUpdateFile. Each stop goes through Stop, which returns the message box and changes the
 * status line only when it is given a text.
 */
#include "online/SoftwareUpdate.h"

#include <vector>

#include "common/Clock.h"
#include "common/Decimal.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "online/ChosenDay.h"
#include "online/ReplyText.h"
#include "online/ServiceUrl.h"
#include "online/UpdateInstaller.h"
#include "tradingday/ZipReader.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

// Pause in ms after the installing and the done status texts, handed to the sleeper.
constexpr uint32_t kUpdatePauseMs = 100;
// All members together; a bigger archive is refused before anything is replaced.
constexpr size_t kMaxUnpackedBytes = size_t{256} << 20;

// One archive member held in memory, its stored name and whole inflated content, until every
// target has been checked.
struct Member {
  std::string name;
  std::string bytes;
};

// Every member with its bytes once each target has passed its checks, or the
// message why the archive cannot be installed. Nothing is written.
struct ReadArchive {
  std::vector<Member> members;
  std::optional<UserMessage> refusal;
};

// Walks the archive once. The callback returns true after keeping a member or skipping a folder
// and false after setting a refusal, so `refusal` holds the first problem only. Only names
// UpdateMemberParts accepts are made readable, and the inflate limit covers all members together.
ReadArchive ReadMembers(ZipReader& zip, const fs::path& folder) {
  ReadArchive read;
  zip.LimitInflatedBytes(kMaxUnpackedBytes);
  zip.SetReadableNames([](std::string_view name) { return UpdateMemberParts(name).has_value(); });
  const bool walked =
      zip.ForEachMember([&](const std::string& name, std::optional<std::string> bytes) {
        // A folder entry such as "sub/" is skipped only when "sub" is itself a valid member path;
        // an invalid folder name falls through and ResolveUpdateTarget refuses it.
        if (IsUpdateFolderEntry(name) && UpdateMemberParts(name.substr(0, name.size() - 1)))
          return true;  // folders come with the files inside them
        ResolvedTarget resolved = ResolveUpdateTarget(folder, name);
        if (resolved.refusal) {
          read.refusal = resolved.refusal;
        } else if (!bytes) {
          read.refusal = UserMessage{"更新檔內的「" + ShownMemberName(name) +
                                         "」已損毀或過大，無法讀出。\n\n沒有更新任何檔案。",
                                     kCaptionError};
        } else {
          read.members.push_back({name, std::move(*bytes)});
          return true;
        }
        return false;
      });
  // A walk that ended early without a refusal set here means the reader itself failed, shown as a
  // damaged directory.
  if (!walked && !read.refusal)
    read.refusal = UserMessage{"更新檔的目錄已損毀。\n\n沒有更新任何檔案。", kCaptionError};
  return read;
}

// `status` may be null: the fetch, save and not-a-zip stops leave the status line as it was.
UpdateOutcome Stop(UpdateView& view, const char* status, UserMessage message) {
  if (status != nullptr) view.SetStatus(status);
  return UpdateOutcome{false, std::move(message)};
}

}  // namespace

// Example: "250,Kestrel250.zip" gives version "250" and archive "Kestrel250.zip"; "Kestrel250.zip"
// alone leaves the version empty. Only the first comma splits, so later commas stay in the archive
// name.
std::optional<VersionReply> ParseVersionReply(std::string_view reply) {
  if (reply.find("zip") == std::string_view::npos) return std::nullopt;
  VersionReply parsed;
  const size_t comma = reply.find(',');
  if (comma == std::string_view::npos) {
    parsed.updateArchiveName = std::string(reply);
  } else {
    parsed.latestVersion = std::string(reply.substr(0, comma));
    parsed.updateArchiveName = std::string(reply.substr(comma + 1));
  }
  return parsed;
}

// Example: installed "249" and latest "250" give true; "250" against "250" gives false.
bool IsNewerVersion(std::string_view installed, std::string_view latest) {
  const int32_t newest = ParseDecimal(latest);
  return newest > 0 && newest > ParseDecimal(installed);
}

std::optional<VersionReply> CheckForUpdate(Fetcher& fetcher, const ServiceBases& bases,
                                           const std::string& installedVersion,
                                           Prompter& prompter) {
  std::string buffer;
  if (!fetcher.Fetch(ServiceUrl(bases.secondary, ServiceEndpoints::kSoftVer), buffer))
    return std::nullopt;
  std::optional<VersionReply> reply = ParseVersionReply(ReplyText(buffer));
  if (!reply || !IsNewerVersion(installedVersion, reply->latestVersion)) return std::nullopt;
  // The archive is stored under this name in the program folder.
  if (!IsUpdateArchiveName(reply->updateArchiveName)) return std::nullopt;
  // The question comes last, so the user is asked only about a newer version with a usable archive
  // name.
  if (prompter.Ask(kUpdateQuestion, kCaptionNotice, PromptButtons::YesNo) != PromptAnswer::Yes)
    return std::nullopt;
  return reply;
}

std::string BackupName(std::string_view memberName) {
  // Three characters or fewer get ".bak" appended ("abc" → "abc.bak"), since cutting three would
  // leave only "bak"; otherwise "a.dll" → "a.bak".
  if (memberName.size() <= 3) return std::string(memberName) + ".bak";
  return std::string(memberName.substr(0, memberName.size() - 3)) + "bak";
}

bool IsUpdateArchiveName(std::string_view name) {
  constexpr std::string_view kZip = ".zip";
  // Must be longer than ".zip", so ".zip" alone is refused; "UPDATE.ZIP" passes.
  return IsFlatFileName(name) && name.size() > kZip.size() &&
         EqualsIgnoreCase(name.substr(name.size() - kZip.size()), kZip);
}

UpdateOutcome RunUpdate(Fetcher& fetcher, Sleeper& sleeper, const ServiceBases& bases,
                        const std::string& updateArchiveName, const fs::path& programFolder,
                        UpdateView& view) {
  // Checked again because the name comes from the caller and becomes a file in the program folder.
  if (!IsUpdateArchiveName(updateArchiveName))
    return Stop(view, kUpdateFailed, {kUpdateBadName, kCaptionError});
  view.SetStatus(kUpdateDownloading);
  FetchOptions options;
  options.useCache = true;
  options.maxBytes = kMaxFileBytes;
  options.progress = &view;
  std::string buffer;
  if (!fetcher.Fetch(FileUrl(bases.secondary, "/DB/", updateArchiveName), buffer, options))
    return Stop(view, nullptr, {kUpdateFetchFailed, kCaptionError});

  view.SetStatus(kUpdateInstalling);
  sleeper.SleepMs(kUpdatePauseMs);
  // The write uses `buffer` before it is moved into the reader, so the zip reads exactly the bytes
  // that were saved.
  const fs::path archive = programFolder / updateArchiveName;
  if (std::string error = WriteFileAtomically(archive, buffer); !error.empty())
    return Stop(view, nullptr,
                {"無法儲存下載的更新檔。\n\n" + error + "\n\n沒有更新任何檔案。", kCaptionError});
  ZipReader zip;
  const bool opened = zip.Open(std::move(buffer));
  ReadArchive read;
  if (opened) read = ReadMembers(zip, programFolder);
  zip.Close();
  // The archive only carries the members, read by now: a failed update leaves
  // none behind, and a member of the archive's own name stays installed.
  std::error_code ec;
  // Removed before any of the checks below, so every return after this point leaves no archive; a
  // removal error is ignored.
  fs::remove(archive, ec);
  if (!opened) return Stop(view, nullptr, {kUpdateNotZip, kCaptionError});
  if (read.refusal) return Stop(view, kUpdateFailed, std::move(*read.refusal));

  // Files are replaced in archive order; a failure stops the loop, and members replaced before it
  // stay replaced.
  for (const Member& member : read.members) {
    // Looked up again: a folder an earlier member made is matched ignoring case too.
    ResolvedTarget now = ResolveUpdateTarget(programFolder, member.name);
    if (now.refusal) return Stop(view, kUpdateFailed, std::move(*now.refusal));
    if (std::optional<UserMessage> error = ReplaceUpdateFile(*now.target, member.bytes, sleeper))
      return Stop(view, kUpdateFailed, std::move(*error));
  }
  view.SetStatus(kUpdateDone);
  sleeper.SleepMs(kUpdatePauseMs);
  return UpdateOutcome{true, std::nullopt};
}

}  // namespace kestrel
