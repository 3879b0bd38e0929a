/*
 * Tests the decimal text-to-integer parsers. ParseDecimal is checked against a table of awkward
 * inputs, then against ParseDecimalGeneral on random strings, so its inline fast path cannot drift
 * from the general one. Separate cases pin saturation at the int32 and int64 limits for both
 * ParseDecimal and ParseDecimal64.
 */
#include "common/Decimal.h"

#include <gtest/gtest.h>

#include <limits>
#include <random>
#include <string>

namespace kestrel {
namespace {

// The cases skip leading whitespace, take one optional sign, and stop at the first non-digit. A
// sign followed by a space or another sign gives 0, and a fraction is cut at the dot.
TEST(ParseDecimal, FollowsTheCLibraryRules) {
  const struct {
    const char* text;
    int32_t expected;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"12abc", 12},
      {"  42", 42},
      {"\t-7", -7},
      {"+15", 15},
      {"- 5", 0},
      {"0", 0},
      {"007", 7},
      {"3.9", 3},
      {"-", 0},
      {" +-1", 0},
      {"2147483647", 2147483647},
      // Either side of the nine plain digits read inline.
      {"999999999", 999999999},
      {"1000000000", 1000000000},
      {"12345678x", 12345678},
      {"8000 ", 8000},
      {"9/", 9},
      {":1", 0},
      {"123456789.5", 123456789},
      {"1234567890x", 1234567890},
      {"-2147483648", std::numeric_limits<int32_t>::min()},
  };
  // The text is quoted in the failure output so leading and trailing blanks stay visible.
  for (const auto& c : cases) EXPECT_EQ(ParseDecimal(c.text), c.expected) << '"' << c.text << '"';
}

// The inline path must agree with the general parse on every text.
TEST(ParseDecimal, InlinePathAgreesWithTheGeneralParse) {
  const std::string alphabet = "0123456789 +-.x";
  // A fixed seed keeps every run on the same 200000 strings, so a failure reproduces.
  std::minstd_rand rng(5);
  for (int i = 0; i < 200000; ++i) {
    std::string text(rng() % 13, ' ');
    // Odd iterations draw digits only, and lengths reach 12, so long digit runs cross the
    // nine-digit inline limit and the int32 overflow point. Even iterations mix in signs, blanks,
    // dots and letters.
    for (char& c : text) c = alphabet[rng() % (i % 2 ? 10 : alphabet.size())];
    ASSERT_EQ(ParseDecimal(text), ParseDecimalGeneral(text)) << '"' << text << '"';
  }
}

TEST(ParseDecimal, SaturatesLongDigitStrings) {
  // One past INT32_MAX clamps to the maximum, and a long negative run clamps to the minimum rather
  // than wrapping.
  EXPECT_EQ(ParseDecimal("2147483648"), std::numeric_limits<int32_t>::max());
  EXPECT_EQ(ParseDecimal("-99999999999999999999999"), std::numeric_limits<int32_t>::min());
  EXPECT_EQ(ParseDecimal64("99999999999999999999999"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ParseDecimal64("-9223372036854775808"), std::numeric_limits<int64_t>::min());
  EXPECT_EQ(ParseDecimal64("9223372036854775807"), std::numeric_limits<int64_t>::max());
  EXPECT_EQ(ParseDecimal64("123456789012"), 123456789012LL);
  // Either side of the longest run read without a check per digit.
  EXPECT_EQ(ParseDecimal64("999999999999999999"), 999999999999999999LL);
  EXPECT_EQ(ParseDecimal64("-999999999999999999x"), -999999999999999999LL);
  EXPECT_EQ(ParseDecimal64("1000000000000000000"), 1000000000000000000LL);
  EXPECT_EQ(ParseDecimal64("-9223372036854775809"), std::numeric_limits<int64_t>::min());
  // Twenty-one characters of mostly leading zeros still parse to 42, so zeros before the first
  // significant digit do not count toward overflow.
  EXPECT_EQ(ParseDecimal64("000000000000000000042"), 42);
}

}  // namespace
}  // namespace kestrel
