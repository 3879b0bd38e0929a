// The settings file: read as the program starts, written back as it closes,
// read again. Every setting must come back as it was read, except where the
// file's own rules change it on purpose (see SameSettings). A second write-back
// must then change nothing.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/AppConfig.h"
#include "app/AppSettings.h"
#include "app/SettingsWriteBack.h"
#include "charts/ColourSchemes.h"
#include "common/ProfileFile.h"
#include "common/TextCodec.h"

namespace {

using namespace kestrel;

[[noreturn]] void Fail(const char* what, std::string_view key, std::string_view before,
                       std::string_view after) {
  std::fprintf(stderr, "settings round trip: %s %.*s: \"%.*s\" became \"%.*s\"\n", what,
               static_cast<int>(key.size()), key.data(), static_cast<int>(before.size()),
               before.data(), static_cast<int>(after.size()), after.data());
  std::abort();
}

bool IsBlank(char c) {
  return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v';
}

// A text the file can hold as it is: a value is read trimmed and without one
// pair of enclosing quotes, and a CP950 file holds only what CP950 encodes.
bool StoredAsIs(std::string_view text, bool utf16) {
  if (text.empty()) return true;
  if (IsBlank(text.front()) || IsBlank(text.back())) return false;
  if (text.front() == '"' || text.front() == '\'') return false;
  return utf16 || Cp950ToUtf8(Utf8ToCp950(text)) == text;
}

// What the close flow writes back besides the settings: the account's
// remembered id and the pane heights as the layout gives them back.
WriteBackInputs InputsFor(const ProfileFile& file, const AppSettings& s) {
  WriteBackInputs in;
  in.userId = file.Get("ACCOUNT", "ID");
  in.rememberAccount = file.Get("ACCOUNT", "SAVEACCOUNT") == "1";
  in.isLarge = DeriveContract(s).isLarge;
  in.stockListHeight = s.VIEW_STOCKLIST_HIGH;
  in.draw1Height = s.VIEW_DRAW1_HIGH;
  in.biasHeight = s.VIEW_BIAS_HIGH;
  in.orderHeight = s.VIEW_ORDER_HIGH;
  return in;
}

// `strict`: the first read against the second, with the rules' own changes
// allowed; otherwise the second read against the third, which must agree in
// everything.
void SameSettings(const AppSettings& a, const AppSettings& b, bool utf16, bool strict) {
  for (const SettingKey& k : SettingKeys()) {
    if (k.intField != nullptr) {
      const int32_t before = a.*k.intField, after = b.*k.intField;
      if (before == after) continue;
      // Rule Z reads a written "0" as its default: a value of 0 read from
      // another text ("00") comes back as the default.
      if (strict && k.rule == SettingRule::Z && before == 0) continue;
      Fail("number", k.key, std::to_string(before), std::to_string(after));
    }
    const std::string& before = a.*k.textField;
    const std::string& after = b.*k.textField;
    if (before == after) continue;
    // TRADE is written back as the contract it chose, 0 or 1.
    if (std::string_view(k.key) == "TRADE") {
      if (DeriveContract(a).isLarge == DeriveContract(b).isLarge) continue;
      Fail("contract", k.key, before, after);
    }
    if (strict && !StoredAsIs(before, utf16)) continue;
    Fail("text", k.key, before, after);
  }
}

void SameColours(const ColourSettings& a, const ColourSettings& b) {
  for (const ColourKey& k : ColourKeys()) {
    if (a.*k.field != b.*k.field)
      Fail("colour", k.key, std::to_string(a.*k.field), std::to_string(b.*k.field));
  }
}

void SameBases(const ProfileFile& a, const ProfileFile& b) {
  ServiceBases x, y;
  const bool okA = ReadServiceBases(a, &x), okB = ReadServiceBases(b, &y);
  if (okA != okB || x.primary != y.primary || x.secondary != y.secondary || x.mirror != y.mirror)
    Fail("service", "bases", x.primary, y.primary);
}

struct Reading {
  ProfileFile file;
  AppSettings settings;
  ColourSettings colours;
};

Reading Read(std::string_view bytes) {
  Reading r{ProfileFile::FromBytes("setup.ini", bytes), {}, {}};
  r.settings = ReadAppSettings(r.file);
  r.colours = LoadColourSettings(r.file);
  return r;
}

std::string WrittenBack(Reading& r) {
  WriteBackSettings(r.settings, InputsFor(r.file, r.settings), r.colours, r.file);
  return r.file.Serialize();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const bool utf16 = input.substr(0, 2) == kUtf16LeBom;

  Reading first = Read(input);
  const ProfileFile original = first.file;
  const std::string id = first.file.Get("ACCOUNT", "ID");
  Reading second = Read(WrittenBack(first));
  SameSettings(first.settings, second.settings, utf16, true);
  SameColours(first.colours, second.colours);
  SameBases(original, second.file);
  const std::string idAfter = second.file.Get("ACCOUNT", "ID");
  if (id != idAfter && StoredAsIs(id, utf16)) Fail("text", "ID", id, idAfter);

  Reading third = Read(WrittenBack(second));
  SameSettings(second.settings, third.settings, utf16, false);
  SameColours(second.colours, third.colours);
  return 0;
}
