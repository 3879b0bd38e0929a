/*
 * Tests ParseSimOptions, which fills a SimOptions from a list of arguments and returns an empty
 * string on success or a message on refusal. The first test feeds every option, in mixed order,
 * through three parses of one object, and checks that each parse clears what the last one set. The
 * second test gives each bad command line a fresh object and passes when the returned message
 * contains the expected text. A passing parse therefore yields "", and a refused one must carry
 * its message.
 */
#include "SimOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kestrel::sim {
namespace {

TEST(SimOptions, ReadsEveryOptionInAnyOrder) {
  SimOptions o;
  // The archive is the one bare argument, so it may stand between options, here after --orders.
  ASSERT_EQ(ParseSimOptions({"--orders", "o.txt", "TICK_2013_05_09.zip", "--speed", "32",
                             "--student", "--book", "b.zip", "--data", "d", "--settings", "s.ini"},
                            &o),
            "");
  EXPECT_EQ(o.archive, "TICK_2013_05_09.zip");
  EXPECT_EQ(o.orders, "o.txt");
  EXPECT_EQ(o.book, "b.zip");
  EXPECT_EQ(o.data, "d");
  EXPECT_EQ(o.settings, "s.ini");
  EXPECT_EQ(o.speed, 32);
  EXPECT_TRUE(o.student);
  // --smooth was not given, so it reads false even though --student was set.
  EXPECT_FALSE(o.smooth);

  // Speed 1 is the only case where --smooth is accepted; see the "--smooth runs at normal speed
  // only" refusal below.
  ASSERT_EQ(ParseSimOptions({"day.zip", "--smooth", "--speed", "1"}, &o), "");
  EXPECT_TRUE(o.smooth);
  EXPECT_FALSE(o.student);
  EXPECT_FALSE(o.orders.has_value()) << "a second parse starts afresh";

  // Batch mode takes folders through --batch and --days and no archive, so no "no day archive
  // given" refusal comes up here.
  ASSERT_EQ(ParseSimOptions({"--speed", "8", "--batch", "s", "--days", "d", "--jobs", "4", "--csv",
                             "out.csv", "--settings", "x.ini"},
                            &o),
            "");
  EXPECT_EQ(o.batchScripts, "s");
  EXPECT_EQ(o.batchDays, "d");
  EXPECT_EQ(o.csv, "out.csv");
  EXPECT_EQ(o.jobs, 4);
  EXPECT_EQ(o.speed, 8);
  EXPECT_EQ(o.settings, "x.ini");

  // --help alone parses cleanly even though it names no archive.
  ASSERT_EQ(ParseSimOptions({"--help"}, &o), "");
  EXPECT_TRUE(o.help);
}

// The --speed cases show that only 1, 2, 4, 8, 16 or 32 pass: "3" fails, and so do the forms "064"
// and "x". --jobs must lie from 1 to 256, so 0 and 1000 fail. --days, --csv and --jobs without
// --batch are refused.
TEST(SimOptions, RefusesABadCommandLine) {
  const std::pair<std::vector<std::string>, const char*> cases[] = {
      {{}, "no day archive given"},
      {{"--student"}, "no day archive given"},
      {{"a.zip", "b.zip"}, "more than one archive given ('b.zip')"},
      {{"day.zip", "--speed", "3"}, "--speed must be 1, 2, 4, 8, 16 or 32, not '3'"},
      {{"day.zip", "--speed", "064"}, "--speed must be"},
      {{"day.zip", "--speed", "x"}, "--speed must be"},
      {{"day.zip", "--speed"}, "--speed needs a value"},
      {{"day.zip", "--orders"}, "--orders needs a value"},
      {{"day.zip", "--book", ""}, "--book needs a value"},
      {{"day.zip", "--fast"}, "unknown option --fast"},
      {{"day.zip", "--speed", "4", "--smooth"}, "--smooth runs at normal speed only"},
      {{"--batch", "s"}, "--batch needs --days DAYS_DIR"},
      {{"--batch", "s", "--days", "d", "day.zip"}, "--batch takes no archive ('day.zip')"},
      {{"--batch", "s", "--days", "d", "--orders", "o.txt"}, "not --orders"},
      {{"--batch", "s", "--days", "d", "--book", "b.zip"}, "not --book"},
      {{"--batch", "s", "--days", "d", "--jobs", "0"}, "--jobs must be a number from 1 to 256"},
      {{"--batch", "s", "--days", "d", "--jobs", "x"}, "--jobs must be"},
      {{"--batch", "s", "--days", "d", "--jobs", "1000"}, "--jobs must be"},
      {{"day.zip", "--days", "d"}, "--days needs --batch"},
      {{"day.zip", "--csv", "o.csv"}, "--csv needs --batch"},
      {{"day.zip", "--jobs", "2"}, "--jobs needs --batch"},
  };
  for (const auto& [args, message] : cases) {
    SCOPED_TRACE(message);
    SimOptions o;
    // On failure the parse runs again only to stream its actual message. Matching is by substring,
    // so a short expected text such as "not --orders" checks just part of the message.
    EXPECT_NE(ParseSimOptions(args, &o).find(message), std::string::npos)
        << ParseSimOptions(args, &o);
  }
}

}  // namespace
}  // namespace kestrel::sim
