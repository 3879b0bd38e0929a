/*
 * Tests atomic file replacement and case-insensitive folder lookup. The AtomicWrite tests write
 * through WriteProfileString and WriteFileAtomically. They check that symbolic links survive with
 * their final target rewritten, that an entry already sitting on the temporary name is neither
 * followed nor deleted, and how temporary names are formed and recognised. The FolderListing tests
 * compare a one-time folder listing with FindCaseInsensitive, including for a folder that did not
 * exist when listed.
 */
#include "common/FileUtil.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>

#include "TestDir.h"
#include "common/ProfileFile.h"

namespace kestrel {
namespace {

namespace fs = std::filesystem;
using test::FreshDir;
using test::ReadFile;
using test::WriteFile;

// Names of every entry directly in dir, links included, so a test can spot a stray temporary.
std::set<std::string> Entries(const fs::path& dir) {
  std::set<std::string> names;
  for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
  return names;
}

TEST(AtomicWrite, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
  struct Case {
    const char* name;
    const char* link;  // the link as written: relative to its folder, or absolute
    bool throughTwoLinks;
  };
  const Case cases[] = {{"relative link", "../shared/setup.ini", false},
                        {"absolute link", nullptr, false},
                        {"chain of links", "../shared/middle.ini", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const fs::path root = FreshDir();
    const fs::path work = root / "work";
    const fs::path shared = root / "shared";
    fs::create_directories(work);
    fs::create_directories(shared);
    WriteFile(shared / "setup.ini", "[UI]\r\nA=1\r\n");
    // The chain case links work/setup.ini to shared/middle.ini, which links on to setup.ini beside
    // it, so the write must follow two hops.
    if (c.throughTwoLinks) fs::create_symlink("setup.ini", shared / "middle.ini");
    // A null link text means the absolute path of the shared file.
    fs::create_symlink(c.link != nullptr ? fs::path(c.link) : shared / "setup.ini",
                       work / "setup.ini");

    // An empty string is the success result.
    ASSERT_EQ(WriteProfileString(work / "setup.ini", "UI", "A", "2"), "");
    EXPECT_TRUE(fs::is_symlink(work / "setup.ini"));
    EXPECT_EQ(ReadFile(shared / "setup.ini"), "[UI]\r\nA=2\r\n");
    if (c.throughTwoLinks) {
      EXPECT_TRUE(fs::is_symlink(shared / "middle.ini"));
    }
    EXPECT_EQ(Entries(work), std::set<std::string>{"setup.ini"});
    // The temporary uses the process id in its name and sits beside the final target in shared,
    // and it must not remain there after the rename.
    EXPECT_EQ(Entries(shared).count("setup.ini.tmp" + std::to_string(::getpid())), 0u);
  }
}

TEST(AtomicWrite, WhatIsInTheWayOfTheTemporaryIsNeitherFollowedNorRemoved) {
  const fs::path dir = FreshDir();
  const fs::path path = dir / "TradeHistory.DAT";
  const fs::path victim = dir / "victim.txt";
  struct Case {
    const char* name;
    bool asLink;  // a link to the victim; otherwise a plain file
  };
  for (const Case& c : {Case{"a planted link", true}, Case{"a file of that name", false}}) {
    SCOPED_TRACE(c.name);
    // AtomicWriteTemporary gives the name the write will try, so the test can occupy it first.
    // Removing it clears whatever the previous case planted.
    const fs::path temp = AtomicWriteTemporary(path);
    fs::remove(temp);
    WriteFile(path, "old");
    WriteFile(victim, "victim");
    if (c.asLink)
      fs::create_symlink(victim, temp);
    else
      WriteFile(temp, "another writer's");

    // A non-empty result reports the failed write, and the old content stays in place.
    EXPECT_NE(WriteFileAtomically(path, "new"), "");
    EXPECT_EQ(ReadFile(path), "old");
    EXPECT_FALSE(fs::is_symlink(path));
    EXPECT_EQ(ReadFile(victim), "victim");
    // The planted entry is left exactly as it was: a link stays a link, and a file keeps its
    // content.
    EXPECT_EQ(fs::is_symlink(temp), c.asLink);
    if (!c.asLink) {
      EXPECT_EQ(ReadFile(temp), "another writer's");
    }
  }
}

TEST(AtomicWrite, TemporaryNames) {
  struct Case {
    const char* name;
    const char* base;  // nullptr: not a temporary
  };
  // A temporary is a non-empty base, then ".tmp", then at least one digit and nothing but digits.
  // With ".tmp" twice, only the last one splits off the base.
  const Case cases[] = {{"setup.ini.tmp4711", "setup.ini"},
                        {"TradeHistory.DAT.tmp1", "TradeHistory.DAT"},
                        {"a.tmp.tmp22", "a.tmp"},
                        {"setup.ini.tmp", nullptr},
                        {"setup.ini.tmp12a", nullptr},
                        {".tmp12", nullptr},
                        {"notes.txt", nullptr}};
  for (const Case& c : cases) {
    std::string base;
    EXPECT_EQ(IsAtomicWriteTemporary(c.name, &base), c.base != nullptr) << c.name;
    if (c.base != nullptr) {
      EXPECT_EQ(base, c.base);
    }
  }
  // The temporary is created in the same folder as the file it replaces.
  const fs::path temp = AtomicWriteTemporary("/x/setup.ini");
  EXPECT_EQ(temp.parent_path(), "/x");
  EXPECT_TRUE(IsAtomicWriteTemporary(temp.filename().string()));
}

// A listing answers as a look-up in the folder does, for every kind of entry,
// and says "none" where that look-up gives a path to nothing.
TEST(FolderListing, FindsWhatALookUpInTheFolderFinds) {
  const fs::path dir = FreshDir();
  WriteFile(dir / "EXACT.DAT", "1");
  WriteFile(dir / "lower.dat", "2");
  // Two names differing only in case must resolve to the same entry the direct look-up picks.
  WriteFile(dir / "Both.Dat", "3");  // two entries differing only in case
  WriteFile(dir / "BOTH.DAT", "4");
  fs::create_directories(dir / "Folder.DAT");
  fs::create_symlink("nowhere", dir / "dangling.dat");
  WriteFile(dir / "target.dat", "5");
  fs::create_symlink("target.dat", dir / "Linked.DAT");

  const FolderListing listing(dir);
  for (const char* name :
       {"EXACT.DAT", "exact.dat", "LOWER.DAT", "lower.dat", "both.dat", "Both.Dat", "BOTH.DAT",
        "folder.dat", "DANGLING.DAT", "dangling.dat", "linked.dat", "missing.dat"}) {
    SCOPED_TRACE(name);
    // The direct look-up is the reference. symlink_status counts a dangling link as present, so
    // the listing must return it too, and must return an empty path only where nothing is there.
    const fs::path direct = FindCaseInsensitive(dir, name);
    // A path that does not exist must show up as an empty path from the listing.
    const bool there = fs::exists(fs::symlink_status(direct));
    EXPECT_EQ(listing.Find(name), there ? direct : fs::path());
  }
}

// What could not be listed may still be there to open, so it is looked up.
TEST(FolderListing, AFolderThatCouldNotBeListedIsAskedAgain) {
  const fs::path dir = FreshDir() / "later";
  const FolderListing listing(dir);
  // The folder does not exist yet, so the name comes back joined to the folder unchanged.
  EXPECT_EQ(listing.Find("A.DAT"), dir / "A.DAT");  // the path a new file gets
  fs::create_directories(dir);
  WriteFile(dir / "a.dat", "1");
  // The same listing now finds the lower-case file, so a failed listing is not cached as empty.
  EXPECT_EQ(listing.Find("A.DAT"), dir / "a.dat");
}

}  // namespace
}  // namespace kestrel
