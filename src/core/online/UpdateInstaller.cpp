#include "online/UpdateInstaller.h"

#include "common/Clock.h"
#include "common/FileUtil.h"
#include "common/Prompter.h"
#include "common/TextCodec.h"
#include "online/SoftwareUpdate.h"

namespace kestrel {

namespace fs = std::filesystem;

namespace {

constexpr uint32_t kUpdatePauseMs = 100;

bool IsSeparator(char c) {
  return c == '/' || c == '\\';
}

UserMessage Refusal(std::string_view member, const char* why) {
  return UserMessage{"更新檔內的「" + ShownMemberName(member) + "」" + why + "，沒有更新任何檔案。",
                     kCaptionError};
}

// `path` is `root` or lies below it (both in canonical form).
bool IsInside(const fs::path& path, const fs::path& root) {
  const fs::path relative = path.lexically_relative(root);
  return !relative.empty() && *relative.begin() != "..";
}

bool IsValidUtf8(std::string_view text) {
  for (size_t i = 0; i < text.size();) {
    const auto lead = static_cast<unsigned char>(text[i]);
    const size_t length = lead < 0x80           ? 1
                          : (lead >> 5) == 0x6  ? 2
                          : (lead >> 4) == 0xE  ? 3
                          : (lead >> 3) == 0x1E ? 4
                                                : 0;
    if (length == 0 || i + length > text.size()) return false;
    for (size_t k = 1; k < length; ++k)
      if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2) return false;
    i += length;
  }
  return true;
}

// A backup that is a link goes as a link: making it writable would reach
// through it.
void RemoveBackup(const fs::path& backup) {
  std::error_code ec;
  const fs::file_status status = fs::symlink_status(backup, ec);
  if (fs::is_directory(status)) return;
  if (fs::is_regular_file(status)) MakeWritable(backup);
  fs::remove(backup, ec);
}

}  // namespace

std::optional<std::vector<std::string>> UpdateMemberParts(std::string_view name) {
  if (name.empty() || IsSeparator(name.front())) return std::nullopt;
  std::vector<std::string> parts(1);
  for (const char c : name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == ':') return std::nullopt;
    if (IsSeparator(c))
      parts.emplace_back();
    else
      parts.back() += c;
  }
  for (const std::string& part : parts)
    if (part.empty() || part == "." || part == "..") return std::nullopt;
  return parts;
}

bool IsUpdateFolderEntry(std::string_view name) {
  return !name.empty() && IsSeparator(name.back());
}

ResolvedTarget ResolveUpdateTarget(const fs::path& programFolder, std::string_view member) {
  ResolvedTarget resolved;
  const auto refuse = [&](const char* why) {
    resolved.refusal = Refusal(member, why);
    return resolved;
  };
  const std::optional<std::vector<std::string>> parts = UpdateMemberParts(member);
  std::error_code ec;
  const fs::path root = fs::canonical(programFolder, ec);
  if (!parts || ec) return refuse("不是程式資料夾內的檔案名稱");

  fs::path file = root;
  for (size_t i = 0; i < parts->size(); ++i) {
    file = FindCaseInsensitive(file, (*parts)[i]);
    // A link may lead anywhere inside the folder, but it must lead somewhere:
    // a write through a dangling link would create its target.
    if (fs::is_symlink(fs::symlink_status(file, ec))) {
      const fs::path leadsTo = fs::canonical(file, ec);
      if (ec || !IsInside(leadsTo, root)) return refuse("位於程式資料夾以外");
    }
    const fs::file_status status = fs::status(file, ec);
    const bool last = i + 1 == parts->size();
    if (!last && fs::exists(status) && !fs::is_directory(status))
      return refuse("所在的資料夾與現有的檔案同名");
    if (last && fs::is_directory(status)) return refuse("與現有的資料夾同名");
    if (last && fs::exists(status) && !fs::is_regular_file(status)) return refuse("不是一般檔案");
  }

  UpdateTarget target{std::string(member), file, {}};
  const fs::path backup =
      FindCaseInsensitive(file.parent_path(), BackupName(file.filename().string()));
  // A member whose name already ends in "bak" would be its own backup; its
  // atomic write needs none.
  if (!EqualsIgnoreCase(backup.filename().string(), file.filename().string()))
    target.backup = backup;
  resolved.target = std::move(target);
  return resolved;
}

std::optional<UserMessage> ReplaceUpdateFile(const UpdateTarget& target, std::string_view bytes,
                                             Sleeper& sleeper) {
  std::error_code ec;
  const fs::file_status old = fs::status(target.file, ec);
  const bool hadFile = fs::is_regular_file(old);
  bool setAside = false;
  if (!target.backup.empty() && fs::is_directory(fs::symlink_status(target.backup, ec))) {
    // A folder in the backup's place stays; the atomic write keeps the old
    // file until the new one is complete anyway.
  } else if (!target.backup.empty()) {
    RemoveBackup(target.backup);
    fs::rename(target.file, target.backup, ec);  // a new member has nothing to set aside
    setAside = !ec;
    if (setAside && hadFile) MakeWritable(target.backup);
  }
  sleeper.SleepMs(kUpdatePauseMs);

  fs::create_directories(target.file.parent_path(), ec);
  std::string error = WriteFileAtomically(target.file, bytes);
  if (error.empty() && hadFile) {
    fs::permissions(target.file, old.permissions(), fs::perm_options::replace, ec);
    if (ec) error = "無法設定 " + target.file.string() + " 的權限：" + ec.message();
  }
  if (!error.empty()) {
    if (setAside) {
      fs::remove(target.file, ec);
      fs::rename(target.backup, target.file, ec);
      if (hadFile) fs::permissions(target.file, old.permissions(), fs::perm_options::replace, ec);
    }
    return UserMessage{
        "無法更新「" + ShownMemberName(target.member) + "」，已保留原來的檔案。\n\n" + error,
        kCaptionError};
  }
  if (setAside) RemoveBackup(target.backup);  // a backup that stays is harmless
  return std::nullopt;
}

std::string ShownMemberName(std::string_view member) {
  return IsValidUtf8(member) ? std::string(member) : Cp950ToUtf8(member);
}

}  // namespace kestrel
