/*
 * Maps the two chart menus' command ids to what they do and to the AppSettings fields they read or
 * set, through two tables: kChartKeys holds each chart's setting members, and kRows holds each
 * command's ids for both charts. Lookups scan kRows in order. Check marks, volume-band flags and
 * ratios are read through member pointers from the chosen chart's keys, so any chart index other
 * than 0 picks chart II's fields.
 */
#include "charts/ChartCommands.h"

#include <algorithm>
#include <array>

#include "app/AppSettings.h"
#include "charts/ChartViewState.h"

namespace kestrel {

namespace {

using K = ChartCommandKind;

// Index 0 holds chart I's DRAW1_ fields and index 1 chart II's DRAW2_ fields; noVolume and
// volumeRatio follow VolumeKind's order, so VolumeKind::Spread indexes the MIX fields.
const ChartSettingKeys kChartKeys[2] = {
    {&AppSettings::DRAW1_VIEWMODE,
     &AppSettings::DRAW1_LINEQUERY,
     &AppSettings::DRAW1_LINEVERTICAL,
     &AppSettings::DRAW1_LINEHORIZONTAL,
     &AppSettings::DRAW1_LINEHORAUTO,
     &AppSettings::DRAW1_KLINE_TRADE,
     &AppSettings::DRAW1_PIVOT,
     {&AppSettings::DRAW1_FTXNOVOL, &AppSettings::DRAW1_TXNOVOL, &AppSettings::DRAW1_MIXNOVOL,
      &AppSettings::DRAW1_STOCKNOVOL, &AppSettings::DRAW1_KLINENOVOL},
     {&AppSettings::DRAW1_FTXVOLRATIO, &AppSettings::DRAW1_TXVOLRATIO,
      &AppSettings::DRAW1_MIXVOLRATIO, &AppSettings::DRAW1_STOCKVOLRATIO,
      &AppSettings::DRAW1_KLINEVOLRATIO}},
    {&AppSettings::DRAW2_VIEWMODE,
     &AppSettings::DRAW2_LINEQUERY,
     &AppSettings::DRAW2_LINEVERTICAL,
     &AppSettings::DRAW2_LINEHORIZONTAL,
     &AppSettings::DRAW2_LINEHORAUTO,
     &AppSettings::DRAW2_KLINE_TRADE,
     &AppSettings::DRAW2_PIVOT,
     {&AppSettings::DRAW2_FTXNOVOL, &AppSettings::DRAW2_TXNOVOL, &AppSettings::DRAW2_MIXNOVOL,
      &AppSettings::DRAW2_STOCKNOVOL, &AppSettings::DRAW2_KLINENOVOL},
     {&AppSettings::DRAW2_FTXVOLRATIO, &AppSettings::DRAW2_TXVOLRATIO,
      &AppSettings::DRAW2_MIXVOLRATIO, &AppSettings::DRAW2_STOCKVOLRATIO,
      &AppSettings::DRAW2_KLINEVOLRATIO}},
};

// Each row: chart I id, chart II id, what it does.
struct Row {
  // Indexed by chart: ids[0] is chart I's menu id, ids[1] chart II's.
  int32_t ids[2];
  ChartCommandKind kind;
  // The mode for SetMode, the VolumeKind index for ToggleNoVolume, the text size for
  // QueryTextSize; 0 for the other kinds.
  int32_t value;
};
// The QueryTextSize rows carry the same id in both slots, so FindChartCommand reports them as
// chart II commands.
constexpr Row kRows[] = {
    {{32925, 32826}, K::SetMode, 1},
    {{32926, 32825}, K::SetMode, 2},
    {{33030, 33027}, K::SetMode, 3},
    {{33031, 33029}, K::SetMode, 4},
    {{32927, 32827}, K::SetMode, 5},
    {{32928, 32833}, K::SetMode, 6},
    {{32929, 32860}, K::SetMode, 7},
    {{32930, 32861}, K::SetMode, 8},
    {{32931, 32862}, K::SetMode, 9},
    {{33007, 33006}, K::SetMode, 10},
    {{32932, 32916}, K::ToggleNoVolume, static_cast<int32_t>(VolumeKind::Futures)},
    {{32933, 32917}, K::ToggleNoVolume, static_cast<int32_t>(VolumeKind::Index)},
    {{32934, 32918}, K::ToggleNoVolume, static_cast<int32_t>(VolumeKind::Spread)},
    {{32935, 32919}, K::ToggleNoVolume, static_cast<int32_t>(VolumeKind::Stock)},
    {{32936, 32921}, K::ToggleNoVolume, static_cast<int32_t>(VolumeKind::KLine)},
    {{32958, 32961}, K::ToggleQuery, 0},
    {{32959, 32960}, K::ToggleVertical, 0},
    {{32989, 32991}, K::ToggleHorizontal, 0},
    {{32993, 32995}, K::ToggleHorizontalAuto, 0},
    {{33011, 33014}, K::ToggleDealMarks, 0},
    {{33047, 33048}, K::TogglePivot, 0},
    // Shared by both charts' menus.
    {{33107, 33107}, K::QueryTextSize, 0},
    {{33108, 33108}, K::QueryTextSize, 1},
};

}  // namespace

const ChartSettingKeys& ChartSettingKeysOf(int32_t chart) {
  // Any chart value other than 0, out-of-range ones included, gets chart II's keys.
  return kChartKeys[chart == 0 ? 0 : 1];
}

std::optional<VolumeKind> VolumeKindOf(int32_t mode) {
  switch (mode) {
    case kModeFutures: return VolumeKind::Futures;
    case kModeIndex: return VolumeKind::Index;
    case kModeSpread: return VolumeKind::Spread;
    case kModeStock: return VolumeKind::Stock;
    default:
      // Every K-line view mode shares one kind; any other mode has no volume band.
      if (IsKLineViewMode(mode)) return VolumeKind::KLine;
      return std::nullopt;
  }
}

bool WithVolumeBand(const AppSettings& settings, int32_t chart, int32_t mode) {
  const std::optional<VolumeKind> kind = VolumeKindOf(mode);
  if (!kind) return false;
  // The band is drawn unless the chart's no-volume flag for the kind is exactly 1; a mode without
  // a kind never gets one.
  return settings.*ChartSettingKeysOf(chart).noVolume[static_cast<int32_t>(*kind)] != 1;
}

int32_t VolumeBandRatio(const AppSettings& settings, int32_t chart, int32_t mode) {
  // Every kind has its own ratio, the K-lines too: the ratio dialog offers
  // "Ｋ線走勢", and a user who sets it expects the K-line band to follow.
  const VolumeKind kind = VolumeKindOf(mode).value_or(VolumeKind::Futures);
  // A mode without a kind falls back to the futures ratio.
  return settings.*ChartSettingKeysOf(chart).volumeRatio[static_cast<int32_t>(kind)];
}

std::optional<ChartCommand> FindChartCommand(int32_t id) {
  for (const Row& r : kRows) {
    // Chart II is tried first, so an id present in both slots of a row is reported for chart II.
    for (int32_t chart = 1; chart >= 0; --chart)
      if (r.ids[chart] == id) return ChartCommand{id, chart, r.kind, r.value};
  }
  return std::nullopt;
}

std::vector<int32_t> ChartCommandIds(int32_t chart) {
  std::vector<int32_t> ids;
  for (const Row& r : kRows) {
    // Chart I's list leaves out the shared text-size ids; they appear only in chart II's list.
    if (r.kind == K::QueryTextSize && chart == 0) continue;
    ids.push_back(r.ids[chart]);
  }
  return ids;
}

bool ChartCommandChecked(const ChartCommand& c, const AppSettings& s) {
  const ChartSettingKeys& keys = ChartSettingKeysOf(c.chart);
  switch (c.kind) {
    case K::SetMode: return s.*keys.viewMode == c.value;
    // Here c.value is a VolumeKind index, within noVolume's five entries for commands built from
    // kRows.
    case K::ToggleNoVolume: return s.*keys.noVolume[c.value] == 1;
    case K::ToggleQuery: return s.*keys.lineQuery == 1;
    case K::ToggleVertical: return s.*keys.lineVertical == 1;
    case K::ToggleHorizontal: return s.*keys.lineHorizontal == 1;
    case K::ToggleHorizontalAuto: return s.*keys.lineHorizontalAuto == 1;
    case K::ToggleDealMarks: return s.*keys.dealMarks == 1;
    case K::TogglePivot: return s.*keys.pivot == 1;
    case K::QueryTextSize: return s.LINEQUERY_FONTSIZE == c.value;
  }
  // Reached only for a kind outside the enum's listed values.
  return false;
}

int32_t ModeCommandId(int32_t chart, int32_t mode) {
  for (const Row& r : kRows)
    if (r.kind == K::SetMode && r.value == mode) return r.ids[chart == 0 ? 0 : 1];
  // 0 when no SetMode row has this mode.
  return 0;
}

}  // namespace kestrel
