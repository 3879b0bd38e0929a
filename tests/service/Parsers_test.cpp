// The plain data handling: request targets, dates, safe names and the data
// folder's text files.
#include <gtest/gtest.h>

#include "common/TextCodec.h"
#include "service/Catalogue.h"
#include "service/DateText.h"
#include "service/FileNames.h"
#include "service/RequestHead.h"
#include "service/RequestTarget.h"
#include "service/ServiceConfig.h"
#include "service/TrainingList.h"
#include "service/TrendPicture.h"

namespace kestrel::service {
namespace {

// ParseRequestTarget answers 0 on success and an HTTP status otherwise, filling the RequestTarget
// passed in.
TEST(RequestTargetTest, ValuesAreTakenAsTyped) {
  RequestTarget t;
  ASSERT_EQ(ParseRequestTarget("/net_Login_Future.php?id=demo&pwd=a+b=c?d&code=", t), 0);
  EXPECT_EQ(t.path, "/net_Login_Future.php");
  EXPECT_EQ(t.Get("id"), "demo");
  EXPECT_EQ(t.Get("pwd"), "a+b=c?d");  // '+' stays, only the first '=' splits
  ASSERT_NE(t.Find("code"), nullptr);
  EXPECT_EQ(*t.Find("code"), "");
  EXPECT_EQ(t.Find("missing"), nullptr);
  EXPECT_EQ(t.Get("ID"), "demo");  // keys ignore case

  // %2F decodes to '/', and a malformed escape stays as text. A key without '=' still counts as
  // present, and of two equal keys the first wins.
  ASSERT_EQ(ParseRequestTarget("/x?d=2013%2F05%2F06&bad=%zz%4&e&&id=first&id=second", t), 0);
  EXPECT_EQ(t.Get("d"), "2013/05/06");
  EXPECT_EQ(t.Get("bad"), "%zz%4");  // not an escape: kept
  EXPECT_NE(t.Find("e"), nullptr);
  EXPECT_EQ(t.Get("id"), "first");

  // Bytes that are not UTF-8 are the client's code page.
  ASSERT_EQ(ParseRequestTarget("/x?name=%A4%A4%A4%E5", t), 0);
  EXPECT_EQ(t.Get("name"), "中文");
}

// A 41-byte target is over maxTarget 40 and gets 414. A value of exactly maxValue 5 bytes passes,
// while 6 bytes does not. Three parameters against maxParams 2, a seven-byte key against maxKey 4,
// and a %00 in the path or a value each get 400.
TEST(RequestTargetTest, LimitsAndBrokenTargets) {
  RequestTarget t;
  TargetLimits limits;
  limits.maxTarget = 40;
  limits.maxParams = 2;
  limits.maxValue = 5;
  limits.maxKey = 4;
  EXPECT_EQ(ParseRequestTarget("/" + std::string(40, 'a'), t, limits), 414);
  EXPECT_EQ(ParseRequestTarget("/a?x=1&y=2&z=3", t, limits), 400);
  EXPECT_EQ(ParseRequestTarget("/a?x=123456", t, limits), 400);
  EXPECT_EQ(ParseRequestTarget("/a?longkey=1", t, limits), 400);
  EXPECT_EQ(ParseRequestTarget("/a%00b", t, limits), 400);
  EXPECT_EQ(ParseRequestTarget("/a?x=%00", t, limits), 400);
  EXPECT_EQ(ParseRequestTarget("/a?x=12345", t, limits), 0);
}

// ScanRequestHead judges the bytes received so far: the head is still coming, whole, or already
// refused. This lets a server refuse a head before it ends.
TEST(RequestHeadTest, AHeadIsWholeRefusedOrStillComing) {
  HeadLimits limits;
  limits.maxRequestLine = 30;
  limits.maxHeaderLines = 3;
  limits.maxHeaderLine = 40;
  limits.maxHeaderBytes = 60;
  limits.maxBody = 10;
  // The request line is 17 bytes, so a bare head ends at 19 and one with Host: x ends at 28; each
  // Content-Length line here is 19 bytes, giving 38.
  const std::string line = "GET /a HTTP/1.1\r\n";
  struct Case {
    std::string bytes;
    HeadScan::State state;
    int status;  // refused: the answer; whole: the head's length
    size_t body;
  };
  // A head is whole as soon as its blank line arrives, even before the body does. maxBody 10
  // admits a length of 10 but not 11. A 35-byte request line with no end yet, or a 31-byte one
  // including its CRLF, is over maxRequestLine 30. Four header lines exceed 3, and lines totalling
  // 64 bytes exceed maxHeaderBytes 60 although each line fits maxHeaderLine.
  const Case cases[] = {
      {"", HeadScan::kIncomplete, 0, 0},
      {"GET /a HT", HeadScan::kIncomplete, 0, 0},
      {line, HeadScan::kIncomplete, 0, 0},
      {line + "Host: x\r\n", HeadScan::kIncomplete, 0, 0},
      {line + "\r\n", HeadScan::kComplete, 19, 0},
      {line + "Host: x\r\n\r\nGET /b", HeadScan::kComplete, 28, 0},  // the next one follows
      {line + "Content-Length: 4\r\n\r\nbo", HeadScan::kComplete, 38, 4},
      {line + "content-length:10\r\n\r\n", HeadScan::kComplete, 38, 10},
      {"GET /" + std::string(30, 'a'), HeadScan::kRefused, 414, 0},  // no end in sight
      {"GET /" + std::string(24, 'a') + "\r\n", HeadScan::kRefused, 414, 0},
      {line + "A: 1\r\nB: 2\r\nC: 3\r\nD: 4\r\n", HeadScan::kRefused, 431, 0},
      {line + "A: " + std::string(40, 'x'), HeadScan::kRefused, 431, 0},  // a line without end
      {line + "A: 12345678901234567890\r\nB: 12345678901234567890\r\nC: 12345678901",
       HeadScan::kRefused, 431, 0},
      {line + "Content-Length: 11\r\n", HeadScan::kRefused, 413, 0},
      {line + "Content-Length: 99999999999999999999\r\n", HeadScan::kRefused, 413, 0},
      {line + "Content-Length: -1\r\n", HeadScan::kRefused, 400, 0},
      {line + "Content-Length: 1\r\nContent-Length: 2\r\n", HeadScan::kRefused, 400, 0},
      {line + "Transfer-Encoding: chunked\r\n", HeadScan::kRefused, 411, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    const HeadScan scan = ScanRequestHead(c.bytes, limits);
    EXPECT_EQ(scan.state, c.state);
    if (c.state == HeadScan::kRefused) {
      EXPECT_EQ(scan.status, c.status);
    }
    if (c.state == HeadScan::kComplete) {
      EXPECT_EQ(scan.headLength, static_cast<size_t>(c.status));
      EXPECT_EQ(scan.bodyLength, c.body);
    }
  }
  // Content-Length 36 is the byte count of the text body, including its final newline.
  EXPECT_EQ(RefusalResponse(431),
            "HTTP/1.1 431 Request Header Fields Too Large\r\nContent-Type: text/plain; "
            "charset=US-ASCII\r\nContent-Length: 36\r\nConnection: close\r\n\r\n"
            "431 Request Header Fields Too Large\n");
}

// ParseDate accepts '/' or '-' with a two-digit month and day and checks the calendar, so
// 2012/02/29 passes and 2013/02/29 fails; 1900/02/28 is refused although that day exists.
TEST(DateTextTest, DatesAndArchiveNames) {
  EXPECT_EQ(ParseDate("2013/05/06"), (Date{2013, 5, 6}));
  EXPECT_EQ(ParseDate("2013-05-06"), (Date{2013, 5, 6}));
  EXPECT_EQ(ParseDate("2012/02/29"), (Date{2012, 2, 29}));
  for (const char* bad :
       {"2013/02/29", "1900/02/28", "2013/5/6", "2013/05-06", "2013/13/01", "2013/00/10",
        "2013/05/00", "2013/05/066", "", "abcd/ef/gh", "2013/05/0x"})
    EXPECT_FALSE(ParseDate(bad)) << bad;
  const Date day{2013, 5, 6};
  EXPECT_EQ(DayArchiveName(day), "TICK_2013_05_06.zip");
  EXPECT_EQ(KLineArchiveName(day), "K_2013_05_06.zip");
  // The book archive name writes the year 2013 as 102, while the other two names keep four digits.
  EXPECT_EQ(BookArchiveName(day), "TICK_102_05_06.zip");
  EXPECT_EQ(FormatDate(day, '-'), "2013-05-06");
}

// A safe name is non-empty ASCII with no separators, spaces, escapes, control bytes, leading dot
// or doubled dot; 129 characters is already too long.
TEST(FileNamesTest, OnlyPlainNamesAreSafe) {
  for (const char* good : {"TICK_2013_05_06.zip", "K_2013_05_06.zip", "a.b-c_d", "x"})
    EXPECT_TRUE(IsSafeFileName(good)) << good;
  for (const char* bad : {"", ".", "..", "../x", "a/b", "a\\b", ".hidden", "a..b", "%2e%2e", "a b",
                          "a\nb", "名稱.txt"})
    EXPECT_FALSE(IsSafeFileName(bad)) << bad;
  EXPECT_FALSE(IsSafeFileName(std::string(129, 'a')));
}

// The BOM, the comment and the blank line pass silently, while each of the six bad data lines adds
// a warning and is skipped. Days come back sorted by date, so the 2012 line is first.
TEST(CatalogueTest, ParsesSortsAndWarnsAboutBadLines) {
  std::vector<std::string> warnings;
  const Catalogue c = Catalogue::Parse(
      "\xEF\xBB\xBF# header\n"
      "2013/05/06,8010,8065,7990,8052,98765,+41,75,1,3\r\n"
      "\n"
      "2012/01/02,1,2,1,2,10,-1,1,2,0\n"
      "2013/05/06,1,1,1,1,1,0,0,3,7\n"   // repeated: the first one counts
      "2013/05/07,1,1,1,1,1,0,0,6,0\n"   // no such main pattern
      "2013/05/08,1,1,1,1,1,0,0,1,10\n"  // no such secondary pattern
      "2013/05/09,1,1,1,1,-1,0,0,1,1\n"  // negative volume
      "2013/05/10,1,1,1,1,1,0,0,1\n"     // nine fields
      "2013/5/11,1,1,1,1,1,0,0,1,1\n",   // bad date
      &warnings);
  ASSERT_EQ(c.days().size(), 2u);
  EXPECT_EQ(c.days()[0].date, (Date{2012, 1, 2}));
  const CatalogueDay* day = c.Find(Date{2013, 5, 6});
  ASSERT_NE(day, nullptr);
  // +41 reads as a signed number, and the ninth and tenth fields give the main and secondary
  // patterns.
  EXPECT_EQ(day->change, 41);
  EXPECT_EQ(day->mainPattern, kRising);
  EXPECT_EQ(day->secondaryPattern, 3);
  EXPECT_EQ(warnings.size(), 6u);
  EXPECT_EQ(c.Years(), (std::vector<int>{2013, 2012}));
  EXPECT_EQ(c.Span()->first, (Date{2012, 1, 2}));
}

// Day d gets main pattern 1 + d % 5. Pattern 0 in Matching matches any day. The date range
// includes both ends, so 3 to 12 yields the 7th and the 12th.
TEST(CatalogueTest, QueriesForPatterns) {
  std::string text;
  for (int d = 1; d <= 20; ++d)
    text += "2013/03/" + std::string(d < 10 ? "0" : "") + std::to_string(d) + ",1,1,1,1,1,0,0," +
            std::to_string(1 + d % 5) + ",0\n";
  const Catalogue c = Catalogue::Parse(text);
  EXPECT_EQ(c.Matching(0, std::nullopt, std::nullopt).size(), 20u);
  EXPECT_EQ(c.Matching(kSideways, std::nullopt, std::nullopt).size(), 4u);  // d = 2, 7, 12, 17
  EXPECT_EQ(c.Matching(kSideways, Date{2013, 3, 3}, Date{2013, 3, 12}),
            (std::vector<Date>{{2013, 3, 7}, {2013, 3, 12}}));
  EXPECT_EQ(c.Month(2013, 3).size(), 20u);
  EXPECT_EQ(c.Month(2013, 4).size(), 0u);
}

// A name that survives the round trip through the client's code page uses only characters that
// code page has; code 0 and kSecondaryPatternCount lie outside the ranges and have empty names.
TEST(CatalogueTest, EveryPatternHasANameInTheClientsCodePage) {
  for (int code = kRising; code <= kShortSqueeze; ++code) {
    const std::string name(MainPatternName(code));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Cp950ToUtf8(Utf8ToCp950(name)), name);
  }
  for (int code = 0; code < kSecondaryPatternCount; ++code) {
    const std::string name(SecondaryPatternName(code));
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Cp950ToUtf8(Utf8ToCp950(name)), name);
  }
  EXPECT_TRUE(MainPatternName(0).empty());
  EXPECT_TRUE(SecondaryPatternName(kSecondaryPatternCount).empty());
}

// Fields are trimmed and only the first two commas split, so the description keeps its own commas,
// and an empty description is allowed. An unsafe file name, a '|' in the description, a missing
// third field or a day-first date each warn and drop the line.
TEST(TrainingListTest, RecordsAndTheirReply) {
  std::vector<std::string> warnings;
  const auto days = ParseTrainingList(
      "# comment\n"
      "2013/05/06 , TRAIN_1.txt , 開高走高，注意,逗號\n"
      "2013/05/07,TRAIN_2.txt,\n"
      "2013/05/08,../secret.txt,x\n"
      "2013/05/09,TRAIN_3.txt,a|b\n"
      "2013/05/10,TRAIN_4.txt\n"
      "05/11/2013,TRAIN_5.txt,x\n",
      &warnings);
  ASSERT_EQ(days.size(), 2u);
  EXPECT_EQ(days[0].notesFile, "TRAIN_1.txt");
  EXPECT_EQ(days[0].description, "開高走高，注意,逗號");
  EXPECT_EQ(warnings.size(), 4u);
  // Each record ends with '|', and an empty list answers EMPTY instead of an empty body.
  EXPECT_EQ(FormatTrainingList(days),
            "2013/05/06,TRAIN_1.txt,開高走高，注意,逗號|2013/05/07,TRAIN_2.txt,|");
  EXPECT_EQ(FormatTrainingList({}), "EMPTY");
}

// Keys ignore case, and spaces around '=' and leading zeros are dropped. A zero version, an unsafe
// update name, an unknown key and a line without '=' each warn. The reply is EMPTY unless both
// values are valid and the update ends in .zip, in any letter case.
TEST(ServiceConfigTest, VersionReply) {
  std::vector<std::string> warnings;
  EXPECT_EQ(ServiceConfig::Parse("version = 250\nupdate = Up_250.zip\n").VersionReply(),
            "250,Up_250.zip");
  EXPECT_EQ(ServiceConfig::Parse("VERSION=007\nUpdate=u.ZIP\n").VersionReply(), "7,u.ZIP");
  const ServiceConfig bad =
      ServiceConfig::Parse("version=0\nupdate=../u.zip\ncolour=red\nnonsense\n", &warnings);
  EXPECT_EQ(bad.VersionReply(), "EMPTY");
  EXPECT_EQ(warnings.size(), 4u);
  EXPECT_EQ(ServiceConfig::Parse("version=12\n").VersionReply(), "EMPTY");
  EXPECT_EQ(ServiceConfig::Parse("version=12\nupdate=u.rar\n").VersionReply(), "EMPTY");
}

// Minutes count from 08:45, so 0846 is minute 1, 0901 is minute 16 and 1345 is minute 300. Minute
// 0, times past 1345, impossible times and bad prices are dropped. Points come back sorted, and a
// repeated minute keeps its later line.
TEST(TrendFileTest, MinutesOfTheSessionInOrder) {
  const auto points = ParseTrendFile(
      "0901,8010,5\n"
      "0846,8000,12\n"
      "0845,7999,1\n"  // before the first minute
      "1346,8020,1\n"  // after the close
      "0960,1,1\n"     // no such minute
      "0902,x,1\n"
      "0901,8011,6\n"  // the later line of a minute wins
      "1345,8030,0\n");
  ASSERT_EQ(points.size(), 3u);
  EXPECT_EQ(points[0].minute, 1);
  EXPECT_EQ(points[0].price, 8000);
  EXPECT_EQ(points[1].minute, 16);
  EXPECT_EQ(points[1].price, 8011);
  EXPECT_EQ(points[2].minute, 300);
}

}  // namespace
}  // namespace kestrel::service
