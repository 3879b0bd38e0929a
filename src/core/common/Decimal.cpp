/*
 * Turns decimal text into signed integers: leading white space and one sign are skipped, digits
 * are read up to the first non-digit, and values beyond the type saturate instead of wrapping.
 * ParseDecimalGeneral clamps ParseDecimal64's result to 32 bits.
 */
#include "common/Decimal.h"

#include <limits>

namespace kestrel {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

}  // namespace

int64_t ParseDecimal64(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && IsSpace(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Up to 18 digits cannot leave 64 bits: the common case, with no check per
  // digit.
  size_t end = i;
  while (end < text.size() && text[end] >= '0' && text[end] <= '9') ++end;
  // Example: "  -42x" skips the blanks and the sign, reads 42 here and returns -42; text with no
  // digits returns 0.
  if (end - i <= 18) {
    int64_t plain = 0;
    for (; i < end; ++i) plain = plain * 10 + (text[i] - '0');
    return negative ? -plain : plain;
  }
  // Accumulate as a negative number so INT64_MIN is reachable without overflow.
  constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
  int64_t value = 0;
  bool saturated = false;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
    const int digit = text[i] - '0';
    if (saturated) continue;
    // True when value*10-digit would fall below INT64_MIN; the division truncates toward zero,
    // which rounds this negative bound up, so the test is exact.
    if (value < (kMin + digit) / 10) {
      saturated = true;
      value = kMin;
      continue;
    }
    value = value * 10 - digit;
  }
  if (negative) return value;
  // A positive magnitude of 2^63, exact or saturated, has no positive int64 and becomes INT64_MAX.
  if (value == kMin) return std::numeric_limits<int64_t>::max();
  return -value;
}

int32_t ParseDecimalGeneral(std::string_view text) {
  const int64_t v = ParseDecimal64(text);
  if (v > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(v);
}

}  // namespace kestrel
