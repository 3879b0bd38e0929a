#pragma once

#include <cstdint>
#include <optional>
#include <vector>

namespace kestrel {

struct AppSettings;

// The volume-band kinds that each chart can switch off, in the order of their
// menu items.
enum class VolumeKind { Futures, Index, Spread, Stock, KLine };
inline constexpr int32_t kVolumeKinds = 5;

// The settings of one chart view ("DRAW1_..." for chart I, "DRAW2_..." for
// chart II), as fields of AppSettings.
struct ChartSettingKeys {
  int32_t AppSettings::*viewMode;
  int32_t AppSettings::*lineQuery;
  int32_t AppSettings::*lineVertical;
  int32_t AppSettings::*lineHorizontal;
  int32_t AppSettings::*lineHorizontalAuto;
  int32_t AppSettings::*dealMarks;
  int32_t AppSettings::*pivot;
  int32_t AppSettings::*noVolume[kVolumeKinds];
  int32_t AppSettings::*volumeRatio[kVolumeKinds];
};
// `chart` 0 is chart I, 1 chart II.
const ChartSettingKeys& ChartSettingKeysOf(int32_t chart);

// The volume kind a display mode draws; none for the sector charts.
std::optional<VolumeKind> VolumeKindOf(int32_t mode);
// Whether the chart draws display mode `mode` with its volume band, and the
// band's ratio (each kind its own, the K-lines "DRAW1_KLINEVOLRATIO").
bool WithVolumeBand(const AppSettings& settings, int32_t chart, int32_t mode);
int32_t VolumeBandRatio(const AppSettings& settings, int32_t chart, int32_t mode);

// What a chart menu command does.
enum class ChartCommandKind {
  SetMode,         // display mode `value`
  ToggleNoVolume,  // VolumeKind `value`
  ToggleQuery,
  ToggleVertical,
  ToggleHorizontal,
  ToggleHorizontalAuto,
  ToggleDealMarks,
  TogglePivot,
  QueryTextSize,  // LINEQUERY_FONTSIZE = `value`, shared by both charts
};

struct ChartCommand {
  int32_t id = 0;
  int32_t chart = 0;  // 0 chart I, 1 chart II; shared commands list chart II
  ChartCommandKind kind = ChartCommandKind::SetMode;
  int32_t value = 0;
};

// The command of a menu id of the two chart menus; none for other ids.
std::optional<ChartCommand> FindChartCommand(int32_t id);
// The ids of one chart's commands (the shared ones with chart II).
std::vector<int32_t> ChartCommandIds(int32_t chart);

// The check mark of a chart command: its mode shown or its setting on.
bool ChartCommandChecked(const ChartCommand& command, const AppSettings& settings);

// The mode command of a chart (32929 is chart I's day K-line, and so on).
int32_t ModeCommandId(int32_t chart, int32_t mode);

}  // namespace kestrel
