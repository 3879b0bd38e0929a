/*
 * Tests ParseSnapOptions, which reads a day archive, a required --until time, a required --out
 * picture and optional files, size and pane, returning "" or a refusal message. One test reads
 * every option in any order and reparses the same object; another passes the edge values of the
 * time and of window and pane sizes; the last checks refusal messages by substring. A size is
 * bounded by the least and most window unless --pane is given, in which case the pane bounds apply
 * whatever the option order.
 */
#include "SnapOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel::snap {
namespace {

TEST(SnapOptions, ReadsEveryOptionInAnyOrder) {
  SnapOptions o;
  ASSERT_EQ(ParseSnapOptions({"--out", "a.png", "--size", "1280x800", "TICK_2013_05_06.zip",
                              "--until", "10:30:05", "--book", "b.zip", "--data", "d", "--settings",
                              "s.ini", "--orders", "o.txt"},
                             &o),
            "");
  EXPECT_EQ(o.archive, "TICK_2013_05_06.zip");
  EXPECT_EQ(o.book, "b.zip");
  EXPECT_EQ(o.data, "d");
  EXPECT_EQ(o.settings, "s.ini");
  EXPECT_EQ(o.orders, "o.txt");
  EXPECT_EQ(o.out, "a.png");
  // The time is stored as seconds since midnight, 36000 + 1800 + 5 = 37805, and the text is kept
  // as written.
  EXPECT_EQ(o.until, 10 * 3600 + 30 * 60 + 5);
  EXPECT_EQ(o.untilText, "10:30:05");
  ASSERT_TRUE(o.size.has_value());
  EXPECT_EQ(o.size->width, 1280);
  EXPECT_EQ(o.size->height, 800);
  // Without --pane no pane is chosen and the whole window is the target.
  EXPECT_EQ(o.pane, nullptr);

  ASSERT_EQ(ParseSnapOptions(
                {"day.zip", "--until", "08:45:00", "--pane", "ticks", "--out", "dir/T.PNG"}, &o),
            "");
  EXPECT_FALSE(o.size.has_value()) << "a second parse starts afresh";
  EXPECT_FALSE(o.book.has_value());
  ASSERT_NE(o.pane, nullptr);
  // The pane is looked up by name into an entry that keeps its name.
  EXPECT_STREQ(o.pane->name, "ticks");

  ASSERT_EQ(ParseSnapOptions({"--help"}, &o), "");
  EXPECT_TRUE(o.help);
}

// The limits of the time and of both kinds of size, each just inside.
TEST(SnapOptions, AcceptsTheEdgesOfEveryRange) {
  // Window sizes reach from 800x600 to 7680x4320, and pane sizes from 100x30 to the same most. An
  // upper-case X separator is accepted, and a pane may come without a size.
  const std::vector<std::vector<std::string>> cases = {
      {"--until", "08:45:00"},
      {"--until", "13:45:00"},
      {"--size", "800x600"},
      {"--size", "7680X4320"},
      {"--pane", "chart1", "--size", "100x30"},
      {"--pane", "analysis", "--size", "7680x4320"},
      {"--pane", "chart2"},
  };
  for (const auto& extra : cases) {
    SCOPED_TRACE(extra[1]);
    // Each extra is appended to valid arguments, so the first two cases give --until twice, and
    // the repeat is not refused.
    std::vector<std::string> args = {"day.zip", "--until", "09:00:00", "--out", "a.png"};
    args.insert(args.end(), extra.begin(), extra.end());
    SnapOptions o;
    EXPECT_EQ(ParseSnapOptions(args, &o), "");
  }
}

TEST(SnapOptions, RefusesABadCommandLine) {
  using Args = std::vector<std::string>;
  const Args base = {"day.zip", "--until", "10:00:00", "--out", "a.png"};
  // A time must be exactly HH:MM:SS in digits within range ("1O" has a letter, 61 is no minute),
  // and lie in 08:45:00 to 13:45:00. 123456x600 is refused as badly formed before any range check.
  // .png must follow a name, though dir/T.PNG above shows the case of the extension does not
  // matter.
  const std::pair<Args, const char*> cases[] = {
      {{}, "no day archive given"},
      {{"--until", "10:00:00", "--out", "a.png"}, "no day archive given"},
      {{"day.zip", "--out", "a.png"}, "no --until time given"},
      {{"day.zip", "--until", "10:00:00"}, "no --out picture given"},
      {{"a.zip", "b.zip"}, "more than one archive given ('b.zip')"},
      {{"day.zip", "--speed", "32"}, "unknown option --speed"},
      {{"day.zip", "--until"}, "--until needs a value"},
      {{"day.zip", "--out", ""}, "--out needs a value"},
      {{"day.zip", "--until", "10:00"}, "--until must be a time HH:MM:SS, not '10:00'"},
      {{"day.zip", "--until", "10:61:00"}, "--until must be a time HH:MM:SS"},
      {{"day.zip", "--until", "1O:00:00"}, "--until must be a time HH:MM:SS"},
      {{"day.zip", "--until", "08:44:59"}, "--until must lie from 08:45:00 to 13:45:00"},
      {{"day.zip", "--until", "13:45:01"}, "--until must lie from 08:45:00 to 13:45:00"},
      {{"day.zip", "--size", "1280"}, "--size must be WIDTHxHEIGHT in pixels, not '1280'"},
      {{"day.zip", "--size", "1280x"}, "--size must be WIDTHxHEIGHT"},
      {{"day.zip", "--size", "-800x600"}, "--size must be WIDTHxHEIGHT"},
      {{"day.zip", "--size", "800x600x2"}, "--size must be WIDTHxHEIGHT"},
      {{"day.zip", "--size", "123456x600"}, "--size must be WIDTHxHEIGHT"},
      {{"day.zip", "--pane", "sideways"},
       "unknown pane 'sideways' (stocks, chart1, chart2, analysis, summary, book, ticks, ladder, "
       "simple, easy, account)"},
      {{"day.zip", "--out", "a.jpg"}, "--out must name a .png file, not 'a.jpg'"},
      {{"day.zip", "--tab", "5"}, "--tab must be 0 to 4, not '5'"},
      {{"day.zip", "--colours", "pink"}, "--colours must be black or white, not 'pink'"},
      {{"day.zip", "--tab", "deals"}, "--tab must be 0 to 4, not 'deals'"},
      {{"day.zip", "--out", ".png"}, "--out must name a .png file"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    SnapOptions o;
    // The parse runs again only to show its actual message when the substring is missing.
    EXPECT_NE(ParseSnapOptions(args, &o).find(message), std::string::npos)
        << ParseSnapOptions(args, &o);
  }
  // Sizes are judged against the window or, with --pane, against a pane.
  const std::pair<Args, const char*> sizes[] = {
      {{"--size", "799x600"}, "--size 799x600 is smaller than the least window of 800x600"},
      {{"--size", "800x599"}, "smaller than the least window"},
      {{"--size", "0x0"}, "smaller than the least window"},
      {{"--size", "7681x600"}, "--size 7681x600 is larger than the most of 7680x4320"},
      {{"--size", "800x4321"}, "larger than the most"},
      {{"--pane", "ticks", "--size", "99x300"},
       "--size 99x300 is smaller than the least pane of 100x30"},
      {{"--size", "640x29", "--pane", "ticks"}, "smaller than the least pane"},
      {{"--pane", "ticks", "--size", "8000x300"}, "larger than the most"},
  };
  for (const auto& [extra, message] : sizes) {
    SCOPED_TRACE(message);
    Args args = base;
    args.insert(args.end(), extra.begin(), extra.end());
    SnapOptions o;
    EXPECT_NE(ParseSnapOptions(args, &o).find(message), std::string::npos)
        << ParseSnapOptions(args, &o);
  }
}

}  // namespace
}  // namespace kestrel::snap
