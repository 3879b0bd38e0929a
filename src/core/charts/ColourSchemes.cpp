/*
 * Keeps the colour settings in one table built from ColourKeys.def. Each key records its section,
 * its default, its preset values and a pointer to its field in ColourSettings. Loading, saving and
 * both presets walk that table section by section and read or write through the field pointer, so
 * a key added to the definition file reaches all four.
 */
#include "charts/ColourSchemes.h"

#include <string>

#include "common/Decimal.h"
#include "common/ProfileFile.h"

namespace kestrel {

// Built once on first call, in the definition file's order.
const std::vector<ColourKey>& ColourKeys() {
  static const std::vector<ColourKey> keys = {
#define COLOUR(section, key, label, def, black, white) \
  {#section, #key, label, def, black, white, &ColourSettings::key},
#include "charts/ColourKeys.def"
#undef COLOUR
  };
  return keys;
}

const std::vector<std::string_view>& ColourSectionsLoadOrder() {
  static const std::vector<std::string_view> order = {"TECHCOLOR",  "TICKCOLOR",  "TRADECOLOR",
                                                      "STOCKCOLOR", "INDEXCOLOR", "WAVECOLOR",
                                                      "KLINECOLOR", "SHAPECOLOR"};
  return order;
}

const std::vector<std::string_view>& ColourSectionsSaveOrder() {
  static const std::vector<std::string_view> order = {"KLINECOLOR", "WAVECOLOR",  "INDEXCOLOR",
                                                      "STOCKCOLOR", "TRADECOLOR", "TICKCOLOR",
                                                      "TECHCOLOR",  "SHAPECOLOR"};
  return order;
}

// Example: " 255\t" trims to "255" and yields 255, while "-1", "12a" and a nine-digit text yield
// nothing, as does "6" for SHAPE_COLOR_WIDTH.
std::optional<int32_t> StoredColourValue(std::string_view key, std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  // At most eight digits keep the value under 100000000, so parsing fits in int32_t.
  if (text.empty() || text.size() > 8) return std::nullopt;
  for (char c : text)
    if (c < '0' || c > '9') return std::nullopt;
  const int32_t value = ParseDecimal(text);
  if (key == "SHAPE_COLOR_WIDTH") {
    if (value < kShapeWidthMin || value > kShapeWidthMax) return std::nullopt;
  } else if (value > 0xFFFFFF) {
    return std::nullopt;
  }
  return value;
}

// A key whose section is not in the load order keeps its member default.
ColourSettings LoadColourSettings(const ProfileFile& file) {
  ColourSettings colours;
  for (std::string_view section : ColourSectionsLoadOrder()) {
    for (const ColourKey& k : ColourKeys()) {
      if (section != k.section) continue;
      // What is not a colour (or a width) keeps the key's default rather than
      // drawing whatever the bits happen to say.
      colours.*k.field =
          StoredColourValue(k.key, file.Get(k.section, k.key)).value_or(k.defaultValue);
    }
  }
  return colours;
}

void SaveColourSettings(const ColourSettings& colours, ProfileFile& file) {
  for (std::string_view section : ColourSectionsSaveOrder()) {
    for (const ColourKey& k : ColourKeys()) {
      if (section == k.section) file.SetInt(k.section, k.key, colours.*k.field);
    }
  }
}

void ApplySectionPreset(ColourSettings& colours, std::string_view section, ColourPreset preset) {
  for (const ColourKey& k : ColourKeys()) {
    if (section != k.section) continue;
    const int32_t value = preset == ColourPreset::Black ? k.black : k.white;
    // A preset value of -1 leaves the current colour, and an unknown section name changes nothing.
    if (value >= 0) colours.*k.field = value;
  }
}

void ApplyPreset(ColourSettings& colours, ColourPreset preset) {
  for (std::string_view section : ColourSectionsSaveOrder()) {
    // SHAPECOLOR keeps the user's colours here; its own dialog can still load a preset through
    // ApplySectionPreset.
    if (section != "SHAPECOLOR") ApplySectionPreset(colours, section, preset);
  }
}

}  // namespace kestrel
