#pragma once

#include <gtest/gtest.h>

#include <QImage>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "DayFiles.h"
#include "DayPacking.h"
#include "MarketModel.h"
#include "TestDir.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::test {

// The tick list's background in the settings below: RGB 20 30 40, written
// as the settings keep colours (0x00BBGGRR).
inline constexpr QRgb kTickBackground = 0xFF203040;
inline constexpr const char* kTickBackgroundRef = "4206624";

// A fresh folder with a generated full day (TICK_2013_05_06.zip), its book
// (book.zip) and a setup.ini that replays at 32x with a tick-list background
// of its own. TMPDIR points at the folder's "tmp", so a run's private
// folder can be seen to go.
class SnapDay : public ::testing::Test {
 protected:
  void SetUp() override {
    dir = FreshDir();
    std::filesystem::create_directories(dir / "tmp");
    ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
    daygen::MarketModel model(11);
    const daygen::GeneratedDay day = model.Generate({2013, 5, 6}, daygen::Pattern::Random);
    const std::filesystem::path plain = dir / "plain";
    std::filesystem::create_directories(plain);
    for (const ArchiveMember& m : daygen::DayMembers(day)) WriteFile(plain / m.name, m.bytes);
    archive = dir / "TICK_2013_05_06.zip";
    ASSERT_EQ(daygen::PackDayArchive(plain, archive), "");
    book = dir / "book.zip";
    WriteFile(book, ArchiveWriter::BookArchive(daygen::BookMembers(day)));
    settings = dir / "setup.ini";
    WriteFile(settings, std::string("[UI]\r\nRUN_SPEED=32\r\n[TICKCOLOR]\r\nTICK_COLOR_BK=") +
                            kTickBackgroundRef + "\r\n");
  }

  std::filesystem::path dir, archive, book, settings;
};

// The private folders of runs ("kestrel-snap-…") still in the fixture's
// TMPDIR. Qt keeps a runtime folder of its own there as well.
inline int WorkspacesLeft(const std::filesystem::path& dir) {
  int n = 0;
  for (const auto& entry : std::filesystem::directory_iterator(dir / "tmp"))
    if (entry.path().filename().string().rfind("kestrel-snap-", 0) == 0) ++n;
  return n;
}

// Pixels of one colour in a picture.
inline int CountColour(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixel(x, y) == colour) ++n;
  return n;
}

}  // namespace kestrel::test
