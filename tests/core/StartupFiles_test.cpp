/*
 * Checks the start-up housekeeping of the working folder. PrepareWorkingFolders creates the cache,
 * data and Diary folders and deletes temporaries that a killed run left beside the program's
 * files. It returns an empty string on success, or a message naming what failed.
 * CopyArchiveToCache then places a tick archive in the cache folder and returns the copy's path or
 * an error. Each test works in its own fresh folder from FreshDir, and the copy test calls
 * PrepareWorkingFolders first, before copying.
 */
#include "app/StartupFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "TestDir.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::FreshDir;
using test::ReadFile;
using test::WriteFile;

TEST(StartupFiles, OnlyTheProgramsOwnStaleTemporariesAreRemoved) {
  const fs::path work = FreshDir();
  const Folders folders = Folders::FromWork(work);
  // A first pass on the empty folder must succeed, so the later pass meets only the stale files
  // planted below.
  ASSERT_EQ(PrepareWorkingFolders(folders), "");
  enum Kind { kFile, kFolder, kLink };
  struct Case {
    const char* path;  // under the working folder
    Kind kind;
    bool removed;
  };
  // A temporary goes only when it is a regular file named like one of the program's files (matched
  // regardless of case, as SETUP.INI shows) followed by .tmp and at least one digit. It must also
  // sit directly in the working folder or in cache, data or Diary. A bare .tmp, a letter after the
  // digits, a folder, a link or a file one level deeper is kept.
  const Case cases[] = {
      {"setup.ini.tmp4711", kFile, true},
      {"Version.ini.tmp12", kFile, true},
      {"SETUP.INI.tmp3", kFile, true},
      {"notes.txt.tmp5", kFile, false},  // the working folder may hold the user's files
      {"setup.ini.tmp", kFile, false},
      {"setup.ini.tmp9x", kFile, false},
      {"cache/TICK_2011_01_17.zip.tmp77", kFile, true},
      {"data/2013_05_06_MIN30K.DAT.tmp9", kFile, true},
      {"Diary/TradeHistory.DAT.tmp12", kFile, true},
      {"Diary/2024-03-15.DAT.tmp8", kFile, true},
      {"Diary/keep.tmp", kFile, false},
      {"cache/folder.tmp3", kFolder, false},
      {"cache/link.tmp4", kLink, false},
      {"cache/sub/deeper.DAT.tmp6", kFile, false},
  };
  // The links below point here; the last check shows this target survives the pass.
  WriteFile(work / "target.txt", "a link's target");
  for (const Case& c : cases) {
    const fs::path path = work / c.path;
    fs::create_directories(path.parent_path());
    if (c.kind == kFile) WriteFile(path, "left by a killed run");
    if (c.kind == kFolder) fs::create_directories(path);
    if (c.kind == kLink) fs::create_symlink(work / "target.txt", path);
  }
  // The real setup.ini beside its temporaries must come through the pass unchanged.
  WriteFile(work / "setup.ini", "[UI]\r\n");

  EXPECT_EQ(PrepareWorkingFolders(folders), "");
  for (const Case& c : cases) {
    // symlink_status does not follow links, so a kept link counts as present by itself, whatever
    // its target.
    EXPECT_EQ(fs::exists(fs::symlink_status(work / c.path)), !c.removed) << c.path;
  }
  EXPECT_EQ(ReadFile(work / "setup.ini"), "[UI]\r\n");
  EXPECT_EQ(ReadFile(work / "target.txt"), "a link's target");
}

TEST(StartupFiles, AFolderThatCannotBeMadeIsNamedWithTheReason) {
  const fs::path work = FreshDir();
  // A file where the folder should be, as a read-only working folder refuses it.
  WriteFile(work / "cache", "in the way");
  // A file named cache blocks that one folder. The message must name the blocked path with the
  // reason after the full-width colon, and ask that the working folder be writable.
  const std::string message = PrepareWorkingFolders(Folders::FromWork(work));
  EXPECT_NE(message.find("無法建立資料夾 " + (work / "cache").string() + "："), std::string::npos)
      << message;
  EXPECT_NE(message.find("請確認工作資料夾 " + work.string() + " 可以寫入"), std::string::npos)
      << message;
  // Only the failing folder is named, and the other folders are still created, so one failure does
  // not stop the rest.
  EXPECT_EQ(message.find((work / "data").string()), std::string::npos) << message;
  EXPECT_TRUE(fs::is_directory(work / "data"));
  EXPECT_TRUE(fs::is_directory(work / "Diary"));
}

TEST(StartupFiles, AnArchiveThatCannotBeCopiedSaysWhatIsWrongAndWhere) {
  const fs::path root = FreshDir();
  const fs::path source = root / "days" / "TICK_2011_01_17.zip";
  fs::create_directories(source.parent_path());
  WriteFile(source, "archive bytes");
  // A folder carrying an archive's name stands for an archive that exists but cannot be read as a
  // file.
  fs::create_directories(root / "days" / "TICK_2011_01_18.zip");
  struct Case {
    const char* name;
    fs::path archive;
    bool cacheBlocked;
    std::string error;  // the start of the message; empty: copied
  };
  const Case cases[] = {
      {"copied", source, false, ""},
      {"cache folder not writable", source, true, "無法將 " + source.string() + " 複製到資料夾 "},
      {"archive missing", root / "days" / "TICK_2011_01_19.zip", false,
       "無法讀取 " + (root / "days" / "TICK_2011_01_19.zip").string()},
      {"archive is a folder", root / "days" / "TICK_2011_01_18.zip", false,
       "無法讀取 " + (root / "days" / "TICK_2011_01_18.zip").string()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case starts from an empty working folder, so one case's blocked cache does not carry
    // into the next.
    const fs::path work = root / "work";
    fs::remove_all(work);
    fs::create_directories(work);
    const Folders folders = Folders::FromWork(work);
    if (c.cacheBlocked) WriteFile(work / "cache", "in the way");
    // Its result is ignored: in the blocked case it reports the cache folder, and the copy must
    // then fail on its own.
    PrepareWorkingFolders(folders);

    const ArchiveCopy copied = CopyArchiveToCache(c.archive, folders);
    if (c.error.empty()) {
      EXPECT_EQ(copied.error, "");
      EXPECT_EQ(copied.copy, work / "cache" / "TICK_2011_01_17.zip");
      EXPECT_EQ(ReadFile(copied.copy), "archive bytes");
      // Named again from inside the cache folder, it is loaded where it is.
      const ArchiveCopy again = CopyArchiveToCache(copied.copy, folders);
      EXPECT_EQ(again.error, "");
      EXPECT_EQ(again.copy, copied.copy);
    } else {
      // rfind at position 0 matches only at the start, so this is a prefix test; on failure the
      // copy path stays empty.
      EXPECT_EQ(copied.error.rfind(c.error, 0), 0u) << copied.error;
      EXPECT_TRUE(copied.copy.empty());
    }
    if (c.cacheBlocked) {
      EXPECT_NE(copied.error.find((work / "cache").string()), std::string::npos);
      // The file blocking the cache is neither replaced nor overwritten by the failed copy.
      EXPECT_EQ(ReadFile(work / "cache"), "in the way");
    }
    // The source archive is only read, in every case.
    EXPECT_EQ(ReadFile(source), "archive bytes");
  }
}

}  // namespace
}  // namespace kestrel
