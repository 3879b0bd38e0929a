/*
 * Reads, edits and writes profile files as a list of lines that keep their own line ends.
 * FromBytes splits the bytes into Line records, decoding UTF-16LE after a BOM and CP950 otherwise
 * while keeping each CP950 line's raw bytes. FindSection, SectionEnd and FindKey locate lines by
 * case-insensitive name, and Set rewrites or inserts lines that it marks touched. Serialize
 * re-encodes touched lines and copies untouched ones byte for byte. ReadProfileString and
 * WriteProfileString each wrap one load-and-get or load-set-save.
 */
#include "common/ProfileFile.h"

#include "common/FileUtil.h"
#include "common/TextCodec.h"

namespace kestrel {

namespace {

constexpr size_t npos = static_cast<size_t>(-1);

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v'; }

std::string_view Trim(std::string_view s) {
  while (!s.empty() && IsBlank(s.front())) s.remove_prefix(1);
  while (!s.empty() && IsBlank(s.back())) s.remove_suffix(1);
  return s;
}

// "[name]" → name; anything else → no section.
bool SectionName(std::string_view line, std::string_view* name) {
  line = Trim(line);
  if (line.empty() || line.front() != '[') return false;
  const size_t close = line.find(']');
  *name = Trim(line.substr(1, close == std::string_view::npos ? std::string_view::npos : close - 1));
  return true;
}

bool IsComment(std::string_view line) {
  line = Trim(line);
  return !line.empty() && (line.front() == ';' || line.front() == '#');
}

// "key=value" → key and value, both trimmed.
bool KeyValue(std::string_view line, std::string_view* key, std::string_view* value) {
  // Comment lines never yield a key even when they hold '='; the key ends at the first '=', so
  // "a=b=c" gives key a and value b=c.
  if (IsComment(line)) return false;
  const size_t eq = line.find('=');
  if (eq == std::string_view::npos) return false;
  *key = Trim(line.substr(0, eq));
  *value = Trim(line.substr(eq + 1));
  return true;
}

}  // namespace

ProfileFile ProfileFile::Load(const std::filesystem::path& path) {
  return FromBytes(path, ReadWholeFile(path).value_or(std::string()));
}

ProfileFile ProfileFile::FromBytes(const std::filesystem::path& path, std::string_view bytes) {
  ProfileFile file;
  file.path_ = path;
  // An empty or unreadable file gives no lines and no UTF-16 flag, so a later Set builds CP950
  // content from scratch.
  if (bytes.empty()) return file;
  std::string_view data = bytes;
  std::string decoded;
  if (data.substr(0, 2) == kUtf16LeBom) {
    file.utf16_ = true;
    decoded = Utf16LeToUtf8(data.substr(2));
    data = decoded;
  }
  size_t start = 0;
  while (start < data.size()) {
    size_t nl = data.find('\n', start);
    Line line;
    std::string_view body;
    if (nl == std::string_view::npos) {
      body = data.substr(start);
      start = data.size();
    } else {
      body = data.substr(start, nl - start);
      line.eol = "\n";
      start = nl + 1;
    }
    // A CR before the LF, or a trailing CR on the last line, moves into eol, so text never ends in
    // CR and Serialize restores the exact ending.
    if (!body.empty() && body.back() == '\r') {
      body.remove_suffix(1);
      line.eol = "\r" + line.eol;
    }
    // UTF-16 lines keep no raw bytes, so Serialize re-encodes every line of such a file.
    if (file.utf16_) {
      line.text = std::string(body);
    } else {
      line.raw = std::string(body);
      line.text = Cp950ToUtf8(body);
    }
    file.lines_.push_back(std::move(line));
  }
  return file;
}

size_t ProfileFile::FindSection(std::string_view section) const {
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view name;
    if (SectionName(lines_[i].text, &name) && EqualsIgnoreCase(name, section)) return i;
  }
  return npos;
}

// A section runs up to the next header line, or to the end of the file when no header follows.
size_t ProfileFile::SectionEnd(size_t header) const {
  size_t i = header + 1;
  std::string_view name;
  while (i < lines_.size() && !SectionName(lines_[i].text, &name)) ++i;
  return i;
}

size_t ProfileFile::FindKey(size_t header, std::string_view key) const {
  const size_t end = SectionEnd(header);
  for (size_t i = header + 1; i < end; ++i) {
    std::string_view k, v;
    if (KeyValue(lines_[i].text, &k, &v) && EqualsIgnoreCase(k, key)) return i;
  }
  return npos;
}

bool ProfileFile::Has(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  return header != npos && FindKey(header, key) != npos;
}

std::string ProfileFile::Get(std::string_view section, std::string_view key) const {
  const size_t header = FindSection(section);
  if (header == npos) return {};
  const size_t at = FindKey(header, key);
  if (at == npos) return {};
  std::string_view k, value;
  KeyValue(lines_[at].text, &k, &value);
  // Only a matching pair is stripped: 'x' gives x, while 'x" stays whole; the result is then cut
  // to kMaxValueChars UTF-8 characters.
  if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') &&
      value.back() == value.front()) {
    value = value.substr(1, value.size() - 2);
  }
  return std::string(Utf8Prefix(value, kMaxValueChars));
}

void ProfileFile::Set(std::string_view section, std::string_view key, std::string_view value) {
  Line line;
  line.text = std::string(key) + "=" + std::string(value);
  line.eol = "\r\n";
  line.touched = true;

  size_t header = FindSection(section);
  if (header == npos) {
    // A last line without an end gets CRLF first, so the new header does not join it.
    if (!lines_.empty() && lines_.back().eol.empty()) lines_.back().eol = "\r\n";
    Line head;
    head.text.append("[").append(section).append("]");
    head.eol = "\r\n";
    head.touched = true;
    lines_.push_back(std::move(head));
    lines_.push_back(std::move(line));
    return;
  }
  const size_t at = FindKey(header, key);
  if (at != npos) {
    // Replacing keeps the old line's end, including none on a last line; any quoting or trailing
    // text of the old line is lost.
    line.eol = lines_[at].eol.empty() ? "" : lines_[at].eol;
    lines_[at] = std::move(line);
    return;
  }
  // New key: after the section's last non-blank line.
  size_t insert = SectionEnd(header);
  while (insert > header + 1 && Trim(lines_[insert - 1].text).empty()) --insert;
  // insert never drops below header+1, so the line before the new key exists; it gets CRLF when it
  // had no end.
  if (lines_[insert - 1].eol.empty()) lines_[insert - 1].eol = "\r\n";
  if (insert == lines_.size()) line.eol = "\r\n";
  lines_.insert(lines_.begin() + static_cast<std::ptrdiff_t>(insert), std::move(line));
}

void ProfileFile::SetInt(std::string_view section, std::string_view key, long long value) {
  Set(section, key, std::to_string(value));
}

std::string ProfileFile::Serialize() const {
  std::string out;
  if (utf16_) {
    std::string text;
    for (const Line& line : lines_) text += line.text + line.eol;
    // All lines are joined in UTF-8 and converted once, then the BOM is put back in front.
    out = std::string(kUtf16LeBom) + Utf8ToUtf16Le(text);
    return out;
  }
  for (const Line& line : lines_) {
    // Untouched CP950 lines go out as their original bytes, so text that would not survive
    // decoding and re-encoding is never altered.
    out += line.touched ? Utf8ToCp950(line.text) : line.raw;
    out += line.eol;
  }
  return out;
}

std::string ProfileFile::Save() const { return WriteFileAtomically(path_, Serialize()); }

std::string ReadProfileString(const std::filesystem::path& file, std::string_view section,
                              std::string_view key) {
  return ProfileFile::Load(file).Get(section, key);
}

std::string WriteProfileString(const std::filesystem::path& file, std::string_view section,
                               std::string_view key, std::string_view value) {
  ProfileFile profile = ProfileFile::Load(file);
  profile.Set(section, key, value);
  // Each call reloads the file first, so changes made since any earlier load are kept; the result
  // is Save's error text.
  return profile.Save();
}

}  // namespace kestrel
