/*
 * Turns setup.ini's raw texts into typed settings. SettingKeys builds its table from the same
 * SettingsKeys.def that declares the AppSettings fields, so each row's member pointer matches its
 * field. ReadAppSettings walks that table, fetches each key's text from the ProfileFile and
 * converts it by the row's rule, then holds the speed, volume ratios and view modes to ranges the
 * program can use. ContractFor and DeriveContract then work out the contract figures from TRADE
 * and the two fees.
 */
#include "app/AppSettings.h"

#include <algorithm>

#include "common/Decimal.h"
#include "common/FileUtil.h"
#include "common/ProfileFile.h"

namespace kestrel {

// Built once on first call; a row's order here is the order of the .def file.
const std::vector<SettingKey>& SettingKeys() {
  static const std::vector<SettingKey> keys = {
#define SETTING_INT(section, key, rule, def) \
  {#section, #key, SettingRule::rule, def, &AppSettings::key, nullptr},
#define SETTING_TEXT(section, key, rule, def) \
  {#section, #key, SettingRule::rule, def, nullptr, &AppSettings::key},
#include "app/SettingsKeys.def"
#undef SETTING_INT
#undef SETTING_TEXT
  };
  return keys;
}

// A linear, case-insensitive scan that returns the first row matching `key`, or null when no row
// does.
const SettingKey* FindSettingKey(std::string_view key) {
  for (const SettingKey& k : SettingKeys())
    if (EqualsIgnoreCase(k.key, key)) return &k;
  return nullptr;
}

// Z differs from N only for the exact text "0": rule Z gives "0" the default, while "00" still
// parses to 0. Under P, any text that parses to 0 or less gives the default, so "-3" becomes the
// default value.
int32_t ConvertSetting(SettingRule rule, std::string_view text, std::string_view defaultText) {
  switch (rule) {
    case SettingRule::N: return ParseDecimal(text.empty() ? defaultText : text);
    case SettingRule::Z: return ParseDecimal(text.empty() || text == "0" ? defaultText : text);
    case SettingRule::P: {
      const int32_t v = ParseDecimal(text);
      return v <= 0 ? ParseDecimal(defaultText) : v;
    }
    // T, and any rule value not listed here, falls through to the same handling as N.
    case SettingRule::T: break;
  }
  return ParseDecimal(text.empty() ? defaultText : text);
}

std::string ConvertTextSetting(std::string_view text, std::string_view defaultText) {
  return std::string(text.empty() ? defaultText : text);
}

AppSettings ReadAppSettings(const ProfileFile& file) {
  AppSettings s;
  for (const SettingKey& k : SettingKeys()) {
    const std::string text = file.Get(k.section, k.key);
    if (k.intField != nullptr) {
      s.*k.intField = ConvertSetting(k.rule, text, k.defaultText);
    } else {
      s.*k.textField = ConvertTextSetting(text, k.defaultText);
    }
  }
  // RUN_SPEED is checked after every key has been read, so an out-of-range default is caught too;
  // 0 or 33 both become 1.
  if (s.RUN_SPEED < 1 || s.RUN_SPEED > 32) s.RUN_SPEED = 1;
  // Values a hand-edited file may hold that the charts cannot draw with.
  for (int32_t AppSettings::*ratio :
       {&AppSettings::DRAW1_FTXVOLRATIO, &AppSettings::DRAW1_TXVOLRATIO,
        &AppSettings::DRAW1_MIXVOLRATIO, &AppSettings::DRAW1_STOCKVOLRATIO,
        &AppSettings::DRAW1_KLINEVOLRATIO, &AppSettings::DRAW2_FTXVOLRATIO,
        &AppSettings::DRAW2_TXVOLRATIO, &AppSettings::DRAW2_MIXVOLRATIO,
        &AppSettings::DRAW2_STOCKVOLRATIO, &AppSettings::DRAW2_KLINEVOLRATIO})
    s.*ratio = std::clamp(s.*ratio, kMinVolumeRatio, kMaxVolumeRatio);
  // Both chart view modes are held to 1..10 and the analysis mode to 0..3; a value out of range
  // resets to the lowest value, not to the nearest bound.
  for (int32_t AppSettings::*mode : {&AppSettings::DRAW1_VIEWMODE, &AppSettings::DRAW2_VIEWMODE})
    if (s.*mode < 1 || s.*mode > 10) s.*mode = 1;
  if (s.TECH_VIEWMODE < 0 || s.TECH_VIEWMODE > 3) s.TECH_VIEWMODE = 0;
  return s;
}

ContractFigures ContractFor(bool large, const AppSettings& settings) {
  ContractFigures c;
  c.isLarge = large ? 1 : 0;
  c.productName = large ? "大台指" : "小台指";
  c.pointValue = large ? 200 : 50;
  c.feePerLot = large ? settings.BIGFEE : settings.SMALLFEE;
  return c;
}

// Only TRADE exactly "0" gives the small contract; "1", "2" or an empty text all give the large
// one, at 200 per point with BIGFEE.
ContractFigures DeriveContract(const AppSettings& settings) {
  return ContractFor(settings.TRADE != "0", settings);
}

}  // namespace kestrel
