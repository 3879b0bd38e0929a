#pragma once

#include <cstdint>
#include <string_view>

namespace kestrel {

// The one decimal parse used for every number read from a file, a setting or a
// reply: optional leading white space and sign, digits up to the first
// non-digit, no digits gives 0. Long digit strings saturate instead of wrapping.
int64_t ParseDecimal64(std::string_view text);
int32_t ParseDecimalGeneral(std::string_view text);

// ParseDecimal64 within 32 bits. Prices, volumes and time pairs are one to nine
// plain digits and the replay reads several per tick, so that case is inline.
inline int32_t ParseDecimal(std::string_view text) {
  if (text.empty() || text.size() > 9) return ParseDecimalGeneral(text);
  int32_t value = 0;
  for (char c : text) {
    const auto digit = static_cast<unsigned char>(c - '0');
    if (digit > 9) return ParseDecimalGeneral(text);
    value = value * 10 + digit;
  }
  return value;
}

}  // namespace kestrel
