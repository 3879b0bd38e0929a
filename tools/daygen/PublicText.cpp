#include "PublicText.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>

#include "common/TextCodec.h"
#include "tradingday/ZipReader.h"

namespace kestrel::daygen {

namespace {

// A day's trade table never fits in this: the header alone is longer.
constexpr size_t kSmallestTable = 64;
constexpr int kHeaderSearchLines = 12;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool StartsWithIgnoreCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

bool LooksLikeWebPage(std::string_view bytes) {
  if (bytes.substr(0, 3) == kUtf8Bom) bytes.remove_prefix(3);
  while (!bytes.empty() && std::isspace(static_cast<unsigned char>(bytes.front())))
    bytes.remove_prefix(1);
  if (!bytes.empty() && bytes.front() == '<') return true;
  const std::string_view head = bytes.substr(0, 1024);
  for (size_t i = 0; i < head.size(); ++i)
    if (StartsWithIgnoreCase(head.substr(i), "<html") ||
        StartsWithIgnoreCase(head.substr(i), "<!doctype"))
      return true;
  return false;
}

size_t Utf8Length(unsigned char lead) {
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    const size_t n = Utf8Length(static_cast<unsigned char>(s[i]));
    if (n == 0 || i + n > s.size()) return false;
    for (size_t k = 1; k < n; ++k)
      if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80) return false;
    i += n;
  }
  return true;
}

// Lead bytes 0x81-0xFE, each followed by a trail byte 0x40-0x7E or 0xA1-0xFE.
bool IsCp950(std::string_view s) {
  for (size_t i = 0; i < s.size(); ++i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) continue;
    if (b == 0x80 || b == 0xFF || i + 1 == s.size()) return false;
    const auto t = static_cast<unsigned char>(s[++i]);
    if (!((t >= 0x40 && t <= 0x7E) || (t >= 0xA1 && t <= 0xFE))) return false;
  }
  return true;
}

bool HasControlBytes(std::string_view s) {
  return std::any_of(s.begin(), s.end(), [](char c) {
    const auto b = static_cast<unsigned char>(c);
    return b < 0x20 && b != '\t';
  });
}

// The one member of a downloaded zip; an error text, empty on success.
std::string UnpackOneMember(const std::string& name, const std::string& bytes, std::string* member,
                            std::string* memberName) {
  ZipReader zip;
  if (!zip.Open(bytes))
    return SourceMessage(name, 0, "a damaged zip archive (cut short while downloading?)");
  std::vector<std::pair<std::string, std::optional<std::string>>> members;
  zip.ForEachMember([&](const std::string& n, std::optional<std::string> b) {
    if (!n.empty() && n.back() != '/') members.emplace_back(n, std::move(b));
    return true;
  });
  if (members.size() != 1) {
    return SourceMessage(name, 0,
                         "a zip archive of " + std::to_string(members.size()) +
                             " files; expected the one trade or quote file the exchanges pack");
  }
  if (!members[0].second)
    return SourceMessage(
        name, 0,
        "the zip archive's file " + members[0].first + " cannot be read (a damaged download?)");
  *memberName = members[0].first;
  *member = std::move(*members[0].second);
  return "";
}

std::vector<std::string> SplitCsv(std::string_view line) {
  std::vector<std::string> cells;
  size_t i = 0;
  while (true) {
    while (i < line.size() && (line[i] == ' ' || line[i] == '\t')) ++i;
    std::string cell;
    if (i + 1 < line.size() && line[i] == '=' && line[i + 1] == '"') ++i;
    if (i < line.size() && line[i] == '"') {
      for (++i; i < line.size(); ++i) {
        if (line[i] == '"') {
          if (i + 1 < line.size() && line[i + 1] == '"') {
            cell += '"';
            ++i;
            continue;
          }
          ++i;
          break;
        }
        cell += line[i];
      }
      const size_t comma = line.find(',', i);
      cells.emplace_back(Trim(cell));
      if (comma == std::string_view::npos) return cells;
      i = comma + 1;
      continue;
    }
    const size_t comma = line.find(',', i);
    cells.emplace_back(Trim(line.substr(i, comma == std::string_view::npos ? comma : comma - i)));
    if (comma == std::string_view::npos) return cells;
    i = comma + 1;
  }
}

bool IsDashLine(std::string_view line) {
  line = Trim(line);
  return !line.empty() && line.find_first_not_of("- ") == std::string_view::npos &&
         line.find("--") != std::string_view::npos;
}

// Display columns where each run of dashes starts.
std::vector<size_t> DashRuns(std::string_view line) {
  std::vector<size_t> starts;
  for (size_t i = 0; i < line.size(); ++i)
    if (line[i] == '-' && (i == 0 || line[i - 1] != '-')) starts.push_back(i);
  return starts;
}

// Cells of a fixed-width line: from each column start to the next. A
// character outside ASCII is two columns wide, as in the CP950 file.
std::vector<std::string> SplitFixed(std::string_view line, const std::vector<size_t>& starts) {
  std::vector<size_t> byteAt;  // byte offset of each display column
  for (size_t i = 0; i < line.size();) {
    const size_t n = std::max<size_t>(1, Utf8Length(static_cast<unsigned char>(line[i])));
    const size_t width = n == 1 ? 1 : 2;
    for (size_t w = 0; w < width; ++w) byteAt.push_back(i);
    i += n;
  }
  byteAt.push_back(line.size());
  auto at = [&](size_t column) { return column < byteAt.size() ? byteAt[column] : line.size(); };
  std::vector<std::string> cells;
  for (size_t c = 0; c < starts.size(); ++c) {
    const size_t from = at(starts[c]);
    const size_t to = c + 1 < starts.size() ? at(starts[c + 1]) : line.size();
    cells.emplace_back(Trim(line.substr(from, to > from ? to - from : 0)));
  }
  return cells;
}

bool NameMatches(const std::string& cell, std::string_view name, bool prefix) {
  const std::string n = NormalisedName(cell);
  return prefix ? n.size() > name.size() && n.compare(0, name.size(), name) == 0 : n == name;
}

int FindColumn(const std::vector<std::string>& header,
               std::initializer_list<std::string_view> names) {
  for (bool prefix : {false, true})
    for (std::string_view name : names)
      for (size_t i = 0; i < header.size(); ++i)
        if (NameMatches(header[i], NormalisedName(name), prefix)) return static_cast<int>(i);
  return -1;
}

bool ValidDate(int y, int m, int d) {
  return y >= 1990 && y <= 2100 && m >= 1 && m <= 12 && d >= 1 && d <= DaysInMonth(y, m);
}

int Digits(std::string_view s, size_t at, size_t count) {
  int v = 0;
  for (size_t i = at; i < at + count; ++i) {
    if (i >= s.size() || !std::isdigit(static_cast<unsigned char>(s[i]))) return -1;
    v = v * 10 + (s[i] - '0');
  }
  return v;
}

bool IsDigitAt(std::string_view s, size_t i) {
  return i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]));
}

}  // namespace

std::string SourceMessage(const std::string& name, int line, const std::string& what) {
  return line > 0 ? name + " line " + std::to_string(line) + ": " + what : name + ": " + what;
}

std::string DecodePublicFile(const std::string& name, const std::string& bytes, SourceText* text) {
  *text = SourceText{name, {}};
  if (bytes.empty()) return SourceMessage(name, 0, "an empty file: no trading on that day?");
  std::string plain;
  if (bytes.rfind("PK\x03\x04", 0) == 0 || bytes.rfind("PK\x05\x06", 0) == 0) {
    std::string member;
    if (std::string error = UnpackOneMember(name, bytes, &plain, &member); !error.empty())
      return error;
    text->name = name + ":" + member;
  } else {
    plain = bytes;
  }
  if (LooksLikeWebPage(plain)) {
    return SourceMessage(text->name, 0,
                         "a web page, not a data file: the exchanges answer a page for a day "
                         "without trading (a holiday), or the download failed");
  }
  if (plain.size() < kSmallestTable) {
    return SourceMessage(text->name, 0,
                         "only " + std::to_string(plain.size()) +
                             " bytes, no table: the exchanges send a tiny file for a day without "
                             "trading");
  }

  std::string_view all = plain;
  bool utf8 = false;
  if (all.substr(0, 3) == kUtf8Bom) {
    all.remove_prefix(3);
    utf8 = true;
  } else {
    utf8 = IsUtf8(all);
  }
  int number = 0;
  size_t start = 0;
  while (start < all.size()) {
    const size_t end = all.find('\n', start);
    std::string_view line = all.substr(start, end == std::string_view::npos ? end : end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    ++number;
    if (HasControlBytes(line))
      return SourceMessage(text->name, number, "binary bytes where a line of text was expected");
    if (utf8 && !IsUtf8(line))
      return SourceMessage(text->name, number, "not UTF-8 like the rest of the file");
    if (!utf8 && !IsCp950(line))
      return SourceMessage(text->name, number,
                           "not CP950 text like the rest of the file (a file of mixed encodings?)");
    // Most lines are ASCII: no conversion needed.
    const bool ascii = std::all_of(line.begin(), line.end(),
                                   [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    text->lines.push_back({number, utf8 || ascii ? std::string(line) : Cp950ToUtf8(line),
                           end != std::string_view::npos});
    if (end == std::string_view::npos) break;
    start = end + 1;
  }
  return "";
}

std::string NormalisedName(std::string_view name) {
  std::string out;
  for (size_t i = 0; i < name.size();) {
    const std::string_view rest = name.substr(i);
    if (rest.rfind("\xEF\xBC\x88", 0) == 0) {  // （
      out += '(';
      i += 3;
    } else if (rest.rfind("\xEF\xBC\x89", 0) == 0) {  // ）
      out += ')';
      i += 3;
    } else if (rest.rfind("\xEF\xBC\x8B", 0) == 0) {  // ＋
      out += '+';
      i += 3;
    } else if (rest.rfind("\xE3\x80\x80", 0) == 0) {  // full-width blank
      i += 3;
    } else if (name[i] == ' ' || name[i] == '\t' || name[i] == '"') {
      ++i;
    } else {
      out += name[i++];
    }
  }
  return out;
}

int SourceTable::Column(std::initializer_list<std::string_view> names) const {
  return FindColumn(header, names);
}

std::optional<SourceTable> FindTable(const SourceText& text, std::string_view key) {
  const size_t search = std::min<size_t>(text.lines.size(), kHeaderSearchLines);
  for (size_t h = 0; h < search; ++h) {
    const std::string& line = text.lines[h].text;
    if (Trim(line).empty()) continue;
    size_t next = h + 1;
    while (next < text.lines.size() && Trim(text.lines[next].text).empty()) ++next;
    const bool fixed = next < text.lines.size() && IsDashLine(text.lines[next].text);
    const std::vector<size_t> starts =
        fixed ? DashRuns(text.lines[next].text) : std::vector<size_t>{};
    std::vector<std::string> header = fixed ? SplitFixed(line, starts) : SplitCsv(line);
    if (FindColumn(header, {key}) < 0) continue;

    SourceTable table;
    table.file = text.name;
    table.headerLine = text.lines[h].number;
    table.fixedWidth = fixed;
    table.header = std::move(header);
    table.preamble.assign(text.lines.begin(), text.lines.begin() + static_cast<std::ptrdiff_t>(h));
    for (size_t r = fixed ? next + 1 : h + 1; r < text.lines.size(); ++r) {
      const SourceLine& l = text.lines[r];
      if (Trim(l.text).empty()) continue;
      table.rows.push_back(
          {l.number, fixed ? SplitFixed(l.text, starts) : SplitCsv(l.text), l.ended});
    }
    return table;
  }
  return std::nullopt;
}

std::optional<double> ParseNumber(std::string_view cell) {
  cell = Trim(cell);
  std::string digits;
  size_t i = 0;
  if (i < cell.size() && (cell[i] == '+' || cell[i] == '-')) digits += cell[i++];
  bool any = false, point = false;
  for (; i < cell.size(); ++i) {
    const char c = cell[i];
    if (std::isdigit(static_cast<unsigned char>(c))) {
      digits += c;
      any = true;
    } else if (c == ',' && any && !point) {
      continue;  // thousands separator
    } else if (c == '.' && !point) {
      digits += c;
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (!any) return std::nullopt;
  double value = 0;
  if (std::sscanf(digits.c_str(), "%lf", &value) != 1 || !std::isfinite(value)) return std::nullopt;
  return value;
}

std::optional<int64_t> ParseWhole(std::string_view cell) {
  const auto v = ParseNumber(cell);
  if (!v || *v != std::trunc(*v) || std::fabs(*v) > 9e15) return std::nullopt;
  return static_cast<int64_t>(*v);
}

std::optional<Date> DateInName(std::string_view name) {
  for (size_t i = 0; i + 8 <= name.size(); ++i) {
    if (i > 0 && IsDigitAt(name, i - 1)) continue;
    const int y = Digits(name, i, 4);
    if (y < 0) continue;
    size_t at = i + 4;
    const bool separated = at < name.size() && (name[at] == '_' || name[at] == '-');
    if (separated) ++at;
    const int m = Digits(name, at, 2);
    at += 2;
    if (separated) {
      if (at >= name.size() || name[at] != name[i + 4]) continue;
      ++at;
    }
    const int d = Digits(name, at, 2);
    if (m < 0 || d < 0 || IsDigitAt(name, at + 2) || !ValidDate(y, m, d)) continue;
    return Date{y, m, d};
  }
  return std::nullopt;
}

std::optional<Date> DateInTitle(std::string_view text) {
  // Republic era: 2 or 3 digits, 年, month, 月, day, 日.
  static const std::string kYear = "年", kMonth = "月", kDay = "日";
  for (size_t y = text.find(kYear); y != std::string_view::npos; y = text.find(kYear, y + 1)) {
    size_t from = y;
    while (from > 0 && IsDigitAt(text, from - 1) && y - from < 3) --from;
    if (y - from < 2) continue;
    const int year = Digits(text, from, y - from) + 1911;
    size_t at = y + kYear.size();
    size_t n = 0;
    while (IsDigitAt(text, at + n)) ++n;
    if (n < 1 || n > 2 || text.substr(at + n, kMonth.size()) != kMonth) continue;
    const int month = Digits(text, at, n);
    at += n + kMonth.size();
    n = 0;
    while (IsDigitAt(text, at + n)) ++n;
    if (n < 1 || n > 2 || text.substr(at + n, kDay.size()) != kDay) continue;
    const int day = Digits(text, at, n);
    if (ValidDate(year, month, day)) return Date{year, month, day};
  }
  for (size_t i = 0; i + 10 <= text.size(); ++i) {
    if (i > 0 && IsDigitAt(text, i - 1)) continue;
    if (auto d = ParseDateCell(text.substr(i, 10)); d && !IsDigitAt(text, i + 10)) return d;
  }
  return std::nullopt;
}

std::optional<Date> ParseDateCell(std::string_view cell) {
  cell = Trim(cell);
  int y = -1, m = -1, d = -1;
  if (cell.size() == 8) {
    y = Digits(cell, 0, 4);
    m = Digits(cell, 4, 2);
    d = Digits(cell, 6, 2);
  } else if (cell.size() == 10 && (cell[4] == '/' || cell[4] == '-') && cell[7] == cell[4]) {
    y = Digits(cell, 0, 4);
    m = Digits(cell, 5, 2);
    d = Digits(cell, 8, 2);
  }
  if (!ValidDate(y, m, d)) return std::nullopt;
  return Date{y, m, d};
}

}  // namespace kestrel::daygen
