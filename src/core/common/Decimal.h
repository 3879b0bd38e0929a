#pragma once

#include <cstdint>
#include <string_view>

namespace kestrel {

// The one decimal parse used for every number read from a file, a setting or a
// reply: optional leading white space and sign, digits up to the first
// non-digit, no digits gives 0. Long digit strings saturate instead of wrapping.
int64_t ParseDecimal64(std::string_view text);
int32_t ParseDecimalGeneral(std::string_view text);

// ParseDecimal64 within 32 bits. Prices, volumes and time pairs start with
// one to nine digits ("8000", "123.50") and the replay reads several per tick,
// so that case is read inline.
inline int32_t ParseDecimal(std::string_view text) {
  size_t i = 0;
  int32_t value = 0;
  for (; i < text.size() && i < 9; ++i) {
    const auto digit = static_cast<unsigned char>(text[i] - '0');
    if (digit > 9) break;
    value = value * 10 + digit;
  }
  if (i > 0 && (i == text.size() || static_cast<unsigned char>(text[i] - '0') > 9)) return value;
  return ParseDecimalGeneral(text);
}

}  // namespace kestrel
