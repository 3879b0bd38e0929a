#include "tradingday/DayMembers.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <optional>

#include "common/Decimal.h"
#include "common/TextCodec.h"

namespace kestrel::day_members {

namespace {

bool IsSpace(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

// Trim, inline for the parsers that trim every line.
inline std::string_view TrimSpaces(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

// Calls `line(text)` for each line as SplitLines cuts them, until it returns false.
template <typename Visit>
void ForEachLine(std::string_view bytes, Visit line) {
  size_t start = 0;
  while (start < bytes.size()) {
    const size_t end = bytes.find('\n', start);
    std::string_view text(bytes.data() + start,
                          (end == std::string_view::npos ? bytes.size() : end) - start);
    if (end != std::string_view::npos && !text.empty() && text.back() == '\r') {
      text.remove_suffix(1);
    }
    if (!line(text) || end == std::string_view::npos) return;
    start = end + 1;
  }
}

// The number of lines SplitLines gives, to size a result once. Counted in
// blocks whose count fits a byte, which the compiler turns into wide compares:
// a member of a megabyte is counted without a call per line.
size_t LineCount(std::string_view bytes) {
  constexpr size_t kBlock = 128;
  const char* p = bytes.data();
  size_t left = bytes.size();
  size_t newlines = 0;
  for (; left >= kBlock; p += kBlock, left -= kBlock) {
    uint8_t block = 0;
    for (size_t i = 0; i < kBlock; ++i) block += p[i] == '\n' ? 1 : 0;
    newlines += block;
  }
  for (size_t i = 0; i < left; ++i) newlines += p[i] == '\n' ? 1 : 0;
  return newlines + (!bytes.empty() && bytes.back() != '\n' ? 1 : 0);
}

// Calls `visit(position)` for each comma of the line in order, until it returns
// false. Eight bytes are looked at together: the fields are a few characters
// long, too short for memchr to pay.
template <typename Visit>
void ForEachComma(std::string_view line, Visit visit) {
  size_t at = 0;
  if constexpr (std::endian::native == std::endian::little) {
    constexpr uint64_t kLow = 0x7f7f7f7f7f7f7f7f;
    constexpr uint64_t kHigh = 0x8080808080808080;
    constexpr uint64_t kCommas = 0x2c2c2c2c2c2c2c2c;
    for (; line.size() - at >= 8; at += 8) {
      uint64_t word;
      std::memcpy(&word, line.data() + at, sizeof word);
      const uint64_t x = word ^ kCommas;  // a comma byte becomes 0
      // The high bit of each byte that is 0, with no carry between bytes.
      uint64_t commas = ~(((x & kLow) + kLow) | x) & kHigh;
      for (; commas != 0; commas &= commas - 1) {
        if (!visit(at + static_cast<size_t>(std::countr_zero(commas)) / 8)) return;
      }
    }
  }
  for (; at < line.size(); ++at)
    if (line[at] == ',' && !visit(at)) return;
}

// The first N fields SplitFields gives; those the line lacks are empty. The
// parsers take a fixed number of fields per line, and this spares a vector each.
template <size_t N>
class FirstFields {
 public:
  explicit FirstFields(std::string_view line) {
    size_t count = 0;
    size_t start = 0;
    ForEachComma(line, [&](size_t comma) {
      Set(count++, line.data() + start, comma - start);
      start = comma + 1;
      return count < N;
    });
    if (count < N) Set(count++, line.data() + start, line.size() - start);
    for (; count < N; ++count) Set(count, nullptr, 0);
  }

  std::string_view operator[](size_t i) const { return {begin_[i], size_[i]}; }

 private:
  void Set(size_t i, const char* begin, size_t size) {
    begin_[i] = begin;
    size_[i] = size;
  }

  // Left uninitialised and set once each: an array of string_views would be
  // zeroed first, per line, at a cost above that of cutting the line.
  const char* begin_[N];
  size_t size_[N];
};

// A number of at most 15 digits with no exponent, read exactly as from_chars
// reads it: the digits make an exact integer and a power of ten up to 10^15 is
// exact, so the one division rounds once, correctly. Nothing for any other
// form, which from_chars then reads. The data files hold millions of such
// numbers, and this is several times quicker.
inline std::optional<double> ShortDecimal(std::string_view text) {
  static constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                            1e8, 1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
  constexpr ptrdiff_t kMaxDigits = 15;
  const char* p = text.data();
  const char* const end = p + text.size();
  const bool negative = p != end && *p == '-';
  if (negative) ++p;
  // Past 19 digits the sum wraps, but then it is not used.
  uint64_t mantissa = 0;
  auto readDigits = [&] {
    const char* const from = p;
    for (; p != end && static_cast<unsigned char>(*p - '0') < 10; ++p)
      mantissa = mantissa * 10 + static_cast<unsigned char>(*p - '0');
    return p - from;
  };
  ptrdiff_t digits = readDigits();
  ptrdiff_t fraction = 0;
  if (p != end && *p == '.') {
    ++p;
    fraction = readDigits();
    digits += fraction;
  }
  if (digits == 0 || digits > kMaxDigits) return std::nullopt;
  if (p != end && (*p == 'e' || *p == 'E')) return std::nullopt;
  // A whole number needs no division (the slowest step here), and is as exact.
  const double whole = static_cast<double>(mantissa);
  const double value = fraction == 0 ? whole : whole / kPowersOfTen[fraction];
  return negative ? -value : value;
}

// ParseFraction as a float. A text that starts with a digit goes straight to
// the quick read, inline: the index lines hold eight numbers each.
float FloatOf(std::string_view text) {
  if (!text.empty() && text[0] >= '0' && text[0] <= '9') {
    if (const std::optional<double> plain = ShortDecimal(text)) return static_cast<float>(*plain);
  }
  return static_cast<float>(ParseFraction(text));
}

// NormaliseIndexTime into `out`, reusing its storage.
void AssignIndexTime(std::string& out, std::string_view time) {
  out.clear();
  out.append(time);
  out.append(time.size() == 4 ? "0000" : "00");
}

void ReplaceAll(std::string& text, std::string_view what, std::string_view with) {
  for (size_t pos = text.find(what); pos != std::string::npos;
       pos = text.find(what, pos + with.size())) {
    text.replace(pos, what.size(), with);
  }
}

// Book lines stamped 08:44 are moved to the session's origin.
std::string Restamp0844(std::string_view line) {
  if (line.substr(0, 4) != "0844") return std::string(line);
  std::string out(line.substr(0, 2));
  out += "450000";
  if (line.size() > 8) out += line.substr(8);
  return out;
}

// Calls `line(text)` for the lines up to the first one that is empty after
// trimming, trimmed.
template <typename Visit>
void ForEachLineUntilBlank(std::string_view bytes, Visit line) {
  ForEachLine(bytes, [&](std::string_view text) {
    const std::string_view trimmed = TrimSpaces(text);
    if (trimmed.empty()) return false;
    line(trimmed);
    return true;
  });
}

}  // namespace

std::vector<std::string_view> SplitLines(std::string_view bytes) {
  std::vector<std::string_view> lines;
  ForEachLine(bytes, [&](std::string_view line) {
    lines.push_back(line);
    return true;
  });
  return lines;
}

std::vector<std::string_view> SplitFields(std::string_view line) {
  std::vector<std::string_view> fields;
  size_t start = 0;
  ForEachComma(line, [&](size_t comma) {
    fields.push_back(line.substr(start, comma - start));
    start = comma + 1;
    return true;
  });
  fields.push_back(line.substr(start));
  return fields;
}

std::string_view Trim(std::string_view text) {
  return TrimSpaces(text);
}

double ParseFraction(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  // A digit or point first, or after a minus: from_chars would also take "inf"
  // and "nan", which no data file means.
  auto numeric = [](char c) { return (c >= '0' && c <= '9') || c == '.'; };
  const bool number = !text.empty() &&
                      (numeric(text[0]) || (text[0] == '-' && text.size() > 1 && numeric(text[1])));
  if (!number) return 0;
  if (const std::optional<double> plain = ShortDecimal(text)) return *plain;
  double value = 0;
  const auto result =
      std::from_chars(text.data(), text.data() + text.size(), value, std::chars_format::general);
  if (result.ec != std::errc() || !std::isfinite(value)) return 0;
  return value;
}

std::vector<std::string> ReadTickLines(std::string_view bytes) {
  std::vector<std::string> out;
  out.reserve(LineCount(bytes));
  ForEachLineUntilBlank(bytes, [&](std::string_view line) { out.emplace_back(line); });
  return out;
}

std::vector<std::string> ReadDayBarLines(std::string_view bytes) {
  std::vector<std::string> out;
  for (std::string_view line : SplitLines(bytes)) {
    if (Trim(line).empty()) break;
    out.emplace_back(line);
  }
  return out;
}

OpenValues ParseOpenValues(std::string_view bytes) {
  const auto lines = SplitLines(bytes);
  auto value = [&](size_t i) -> std::string_view {
    if (i >= lines.size()) return {};
    const std::string_view line = lines[i];
    const size_t comma = line.find(',');
    return comma == std::string_view::npos ? line : line.substr(comma + 1);
  };
  OpenValues v;
  v.indexReference = ParseDecimal(value(0));
  v.futuresReference = ParseDecimal(value(1));
  v.electronicReference = ParseFraction(value(2));
  v.financialReference = ParseFraction(value(3));
  return v;
}

std::string NormaliseIndexTime(std::string_view time) {
  std::string out;
  AssignIndexTime(out, time);
  return out;
}

int32_t ParseIndexRecords(std::string_view bytes,
                          std::array<_IndexRecord, TradingDay::kIndexCapacity>& records) {
  size_t count = 0;
  ForEachLine(bytes, [&](std::string_view line) {
    if (count == records.size()) return false;
    const FirstFields<9> f(line);
    _IndexRecord& r = records[count++];
    r = _IndexRecord{};
    AssignIndexTime(r.time, f[0]);
    r.blank = TrimSpaces(line).empty();
    r.value = FloatOf(f[1]);
    r.buyOrderCount = FloatOf(f[2]);
    r.buyOrderQuantity = FloatOf(f[3]);
    r.sellOrderCount = FloatOf(f[4]);
    r.sellOrderQuantity = FloatOf(f[5]);
    r.tradeCount = FloatOf(f[6]);
    r.tradeQuantity = FloatOf(f[7]);
    r.tradeValue = FloatOf(f[8]);
    return true;
  });
  return static_cast<int32_t>(count);
}

int32_t ParseSectorRecords(std::string_view bytes,
                           std::array<_SectorRecord, TradingDay::kIndexCapacity>& records) {
  size_t count = 0;
  ForEachLine(bytes, [&](std::string_view line) {
    if (count == records.size()) return false;
    const FirstFields<2> f(line);
    _SectorRecord& r = records[count++];
    AssignIndexTime(r.time, f[0]);
    r.value = FloatOf(f[1]);
    r.blank = TrimSpaces(line).empty();
    return true;
  });
  return static_cast<int32_t>(count);
}

bool IsValidStockCode(std::string_view code) {
  if (code.empty()) return false;
  for (char c : code) {
    const bool ok = (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
    if (!ok) return false;
  }
  return true;
}

std::vector<_StockInfo> ParseStockList(std::string_view bytes, size_t capacity,
                                       std::string& error) {
  error.clear();
  std::vector<_StockInfo> stocks;
  const auto lines = SplitLines(bytes);
  for (size_t i = 0; i < lines.size() && stocks.size() < capacity; ++i) {
    if (Trim(lines[i]).empty()) continue;
    const FirstFields<5> f(lines[i]);
    const std::string_view code = f[0];
    if (!IsValidStockCode(code)) {
      error = "股票清單第" + std::to_string(i + 1) + "行代號錯誤：" + Cp950ToUtf8(lines[i]);
      return {};
    }
    _StockInfo stock;
    stock.code = std::string(code);
    stock.name = Cp950ToUtf8(f[1]);
    stock.reference = FloatOf(f[2]);
    stock.limitUp = FloatOf(f[3]);
    stock.limitDown = FloatOf(f[4]);
    stocks.push_back(std::move(stock));
  }
  return stocks;
}

std::vector<_StockRecord> ParseStockRecords(std::string_view bytes) {
  std::vector<_StockRecord> records;
  records.reserve(LineCount(bytes));
  ForEachLine(bytes, [&](std::string_view line) {
    const FirstFields<6> f(line);
    // Braces, not emplace_back's parentheses: clang does not build an
    // aggregate from a parenthesised list.
    records.push_back(_StockRecord{std::string(f[0]), std::string(f[1]), std::string(f[2]),
                                   std::string(f[3]), std::string(f[4]), std::string(f[5])});
    return true;
  });
  return records;
}

std::vector<std::string> ReadBookTicks(std::string_view bytes) {
  std::vector<std::string> ticks;
  ticks.reserve(LineCount(bytes));
  ForEachLineUntilBlank(bytes, [&](std::string_view line) {
    std::string tick = Restamp0844(line);
    if (ticks.empty()) ReplaceAll(tick, "-9999", "--");
    ticks.push_back(std::move(tick));
  });
  // The opening lines may lack a bid and ask; they take the traded price.
  constexpr size_t kOpeningLines = 300;
  if (ticks.size() >= kOpeningLines) {
    for (size_t i = 0; i < kOpeningLines; ++i) {
      const FirstFields<4> f(ticks[i]);
      if (f[1].find("-9999") == std::string_view::npos) continue;
      const std::string price(f[3]);
      ReplaceAll(ticks[i], "-9999", price);
    }
  }
  return ticks;
}

std::vector<std::string> ReadBookSnapshots(std::string_view bytes) {
  std::vector<std::string> snapshots;
  snapshots.reserve(LineCount(bytes));
  ForEachLineUntilBlank(bytes, [&](std::string_view line) {
    if (line.find("0,,0") != std::string_view::npos) return;
    const std::string_view minute = line.substr(0, 4);
    if (minute == "0842" || minute == "0843") return;
    snapshots.push_back(Restamp0844(line));
  });
  return snapshots;
}

}  // namespace kestrel::day_members
