/*
 * Checks ProfileFile, an INI reader and writer. Load or FromBytes parses a file's bytes, Get and
 * Has look up a section and key regardless of case, and Set edits the held lines. Save writes them
 * back through a temporary file and returns an empty string on success or an error text otherwise.
 * ReadProfileString and WriteProfileString wrap a single load and, for writes, a single save.
 */
#include "common/ProfileFile.h"

#include <gtest/gtest.h>

#include "TestDir.h"
#include "common/TextCodec.h"

namespace kestrel {
namespace {

using test::FreshDir;
using test::ReadFile;
using test::WriteFile;

TEST(ProfileFile, ReadsWithTheProfileRules) {
  const auto dir = FreshDir();
  // Keys and values are trimmed, and a value loses its quotes only when both ends carry the same
  // kind. Lines starting with ';' are skipped, and the first of two keys differing only in case
  // wins. The file mixes CRLF and bare LF endings.
  WriteFile(dir / "a.ini",
            "; a comment\r\n"
            "[ui]\r\n"
            "  Run_Speed =  8  \r\n"
            "QUOTED=\"  spaced  \"\r\n"
            "SINGLE='x'\r\n"
            "HALF=\"x\r\n"
            "DUP=first\r\n"
            "dup=second\r\n"
            ";HIDDEN=1\r\n"
            "[UI]\r\n"
            "OTHER=in second UI section\r\n"
            "[account]\n"
            "TRADE=1");
  const ProfileFile f = ProfileFile::Load(dir / "a.ini");
  EXPECT_EQ(f.Get("UI", "RUN_SPEED"), "8");
  EXPECT_EQ(f.Get("Ui", "quoted"), "  spaced  ");
  EXPECT_EQ(f.Get("UI", "SINGLE"), "x");
  EXPECT_EQ(f.Get("UI", "HALF"), "\"x");
  EXPECT_EQ(f.Get("UI", "DUP"), "first");
  EXPECT_EQ(f.Get("UI", "HIDDEN"), "");
  EXPECT_EQ(f.Get("UI", "OTHER"), "");  // first section of a name wins
  EXPECT_EQ(f.Get("ACCOUNT", "TRADE"), "1");
  EXPECT_EQ(f.Get("ACCOUNT", "MISSING"), "");
  EXPECT_EQ(f.Get("NOSECTION", "TRADE"), "");
  EXPECT_TRUE(f.Has("ui", "dup"));
  EXPECT_FALSE(f.Has("UI", "NOPE"));
}

TEST(ProfileFile, MissingFileReadsEmpty) {
  const auto dir = FreshDir();
  EXPECT_EQ(ReadProfileString(dir / "none.ini", "UI", "RUN_SPEED"), "");
}

TEST(ProfileFile, LongValuesAreCutTo254Characters) {
  const auto dir = FreshDir();
  const std::string ascii(300, 'x');
  std::string chinese;
  for (int i = 0; i < 260; ++i) chinese += "台";
  WriteFile(dir / "a.ini", "[S]\r\nA=" + ascii + "\r\nB=" + Utf8ToCp950(chinese) + "\r\n");
  const ProfileFile f = ProfileFile::Load(dir / "a.ini");
  EXPECT_EQ(f.Get("S", "A"), std::string(254, 'x'));
  // The 254-character cut counts characters of the decoded text, so the 260 CP950-encoded
  // characters come back as 254 UTF-8 characters rather than 254 bytes.
  EXPECT_EQ(Utf8Length(f.Get("S", "B")), 254u);
  EXPECT_EQ(f.Get("S", "B").substr(0, 3), "台");
}

TEST(ProfileFile, WritesKeepEveryOtherLine) {
  const auto dir = FreshDir();
  const std::string original =
      "; hand-written notes \xA4\x6A\r\n"
      "[UI]\r\n"
      "RUN_SPEED=4\r\n"
      "MYKEY=keep me\r\n"
      "\r\n"
      "[CUSTOM]\n"
      "X = 1\n";
  WriteFile(dir / "a.ini", original);
  ProfileFile f = ProfileFile::Load(dir / "a.ini");
  // Set replaces an existing line in place, writing the key in the case passed. A new key goes
  // after the section's last key and before its blank line. A new section is appended with CRLF,
  // even after LF lines.
  f.Set("ui", "run_speed", "8");
  f.Set("UI", "NEWKEY", "new");
  f.Set("TECH", "DAYK_KD_PARA", "9");
  ASSERT_EQ(f.Save(), "");
  EXPECT_EQ(ReadFile(dir / "a.ini"),
            "; hand-written notes \xA4\x6A\r\n"
            "[UI]\r\n"
            "run_speed=8\r\n"
            "MYKEY=keep me\r\n"
            "NEWKEY=new\r\n"
            "\r\n"
            "[CUSTOM]\n"
            "X = 1\n"
            "[TECH]\r\n"
            "DAYK_KD_PARA=9\r\n");
}

TEST(ProfileFile, CreatesAMissingFileAndStoresChineseAsCp950) {
  const auto dir = FreshDir();
  ASSERT_EQ(WriteProfileString(dir / "new.ini", "ACCOUNT", "ID", "學生一"), "");
  EXPECT_EQ(ReadFile(dir / "new.ini"), "[ACCOUNT]\r\nID=" + Utf8ToCp950("學生一") + "\r\n");
  EXPECT_EQ(ReadProfileString(dir / "new.ini", "account", "id"), "學生一");
}

TEST(ProfileFile, AFileWithoutTrailingNewlineGetsOneBeforeNewLines) {
  const auto dir = FreshDir();
  WriteFile(dir / "a.ini", "[UI]\r\nA=1");
  ASSERT_EQ(WriteProfileString(dir / "a.ini", "UI", "B", "2"), "");
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[UI]\r\nA=1\r\nB=2\r\n");
  ASSERT_EQ(WriteProfileString(dir / "a.ini", "X", "C", "3"), "");
  EXPECT_EQ(ReadFile(dir / "a.ini"), "[UI]\r\nA=1\r\nB=2\r\n[X]\r\nC=3\r\n");
}

TEST(ProfileFile, Utf16FilesStayUtf16) {
  const auto dir = FreshDir();
  // A file opening with the UTF-16LE byte order mark is read as UTF-16LE and rewritten in it, not
  // in CP950.
  WriteFile(dir / "w.ini", std::string(kUtf16LeBom) + Utf8ToUtf16Le("[VER]\r\nVERSION=105\r\n"));
  EXPECT_EQ(ReadProfileString(dir / "w.ini", "VER", "VERSION"), "105");
  ASSERT_EQ(WriteProfileString(dir / "w.ini", "VER", "NOTE", "版本"), "");
  EXPECT_EQ(ReadFile(dir / "w.ini"),
            std::string(kUtf16LeBom) + Utf8ToUtf16Le("[VER]\r\nVERSION=105\r\nNOTE=版本\r\n"));
}

TEST(ProfileFile, BytesReadAsTheFileHoldingThem) {
  const auto dir = FreshDir();
  const std::string bytes = "; kept\r\n[UI]\r\nA = \"1\" \r\n" + Utf8ToCp950("B=版本");
  WriteFile(dir / "b.ini", bytes);
  // FromBytes parses the given bytes as Load would parse the same file, but Save writes to the
  // path passed, here c.ini. Because the bytes end without a newline, the appended key gets CRLF
  // first.
  ProfileFile fromBytes = ProfileFile::FromBytes(dir / "c.ini", bytes);
  const ProfileFile loaded = ProfileFile::Load(dir / "b.ini");
  EXPECT_EQ(fromBytes.Get("ui", "a"), "1");
  EXPECT_EQ(fromBytes.Get("UI", "B"), "版本");
  EXPECT_EQ(fromBytes.Serialize(), loaded.Serialize());
  fromBytes.Set("UI", "C", "2");
  ASSERT_EQ(fromBytes.Save(), "");
  EXPECT_EQ(ReadFile(dir / "c.ini"), bytes + "\r\nC=2\r\n");
  EXPECT_EQ(ProfileFile::FromBytes(dir / "d.ini", "").Serialize(), "");
}

TEST(ProfileFile, AReadOnlyFileIsMadeWritable) {
  const auto dir = FreshDir();
  WriteFile(dir / "ro.ini", "[UI]\r\nA=1\r\n");
  // Only owner read permission is left on the file.
  std::filesystem::permissions(dir / "ro.ini", std::filesystem::perms::owner_read);
  ASSERT_EQ(WriteProfileString(dir / "ro.ini", "UI", "A", "2"), "");
  EXPECT_EQ(ReadProfileString(dir / "ro.ini", "UI", "A"), "2");
}

TEST(ProfileFile, AFailedWriteLeavesTheOldFileWhole) {
  const auto dir = FreshDir();
  // A folder in the way of the temporary file's rename target makes Save fail.
  const auto target = dir / "sub";
  std::filesystem::create_directories(target / "x");
  // The target path is a non-empty directory, so Save must fail. The checks afterwards require its
  // content to be intact and no temporary file to be left beside it.
  ProfileFile f = ProfileFile::Load(target);
  f.Set("UI", "A", "1");
  EXPECT_NE(f.Save(), "");
  EXPECT_TRUE(std::filesystem::is_directory(target / "x"));
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    EXPECT_EQ(entry.path().filename(), "sub") << "temporary file left behind";
}

}  // namespace
}  // namespace kestrel
