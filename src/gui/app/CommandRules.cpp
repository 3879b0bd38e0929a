/*
 * Decides the enabled, checked and checkable state of each window command by trying sources in a
 * fixed order: the chart-key explanations, the data-loading commands, the replay engine's own
 * rules, the setting-backed items, and finally a switch over the window's remaining commands. The
 * first source that matches decides, so an id covered by an earlier one never reaches the later
 * ones. The two classifiers name the data-loading commands and the wider online set that contains
 * them.
 */
#include "app/CommandRules.h"

#include "app/AppSettings.h"
#include "replay/ReplayEngine.h"

namespace kestrel {

namespace {

// One setting-backed menu item: its command id, a pointer to the int field of AppSettings behind
// it, and the value at which it shows checked. With FAST_TRADE_BIGUI holding 1, for example, the
// large-font item is checked and the small-font item is not.
struct FlagKey {
  int32_t id;
  int32_t AppSettings::*field;
  int32_t value;  // checked when the field holds it
};

// Items checked by a setting; their handlers belong to the trading window.
// The chart views and the analysis pane own theirs.
const FlagKey kFlagKeys[] = {
    {33102, &AppSettings::REAL_5B, 1},          {33115, &AppSettings::SAFE_DOWNLOAD, 1},
    {32837, &AppSettings::VIEW_STOCKLIST, 1},   {32948, &AppSettings::VIEW_DRAW1, 1},
    {33037, &AppSettings::VIEW_BIAS, 1},        {32853, &AppSettings::VIEW_ORDER, 1},
    {kCmdSmallPanelFont, &AppSettings::FAST_TRADE_BIGUI, 0},
    {kCmdLargePanelFont, &AppSettings::FAST_TRADE_BIGUI, 1},
};

// Greyed items that only explain the chart keys.
bool IsExplanation(int32_t id) {
  return id == 32951 || (id >= 32940 && id <= 32943) || id == 33046;
}

FrameCommandState Plain(bool enabled) {
  return {enabled, false, false};
}

}  // namespace

bool IsDataLoadingCommand(int32_t id) {
  switch (id) {
    case kCmdOpenFile:
    case 32878:
    case 32879:
    case 32880:
    case 32881:
    case 32882:
    case 32883:
    case 32997: return true;
    default: return false;
  }
}

bool IsOnlineCommand(int32_t id) {
  // Every data-loading command also counts as online, so callers need to test only this one.
  if (IsDataLoadingCommand(id)) return true;
  switch (id) {
    case kCmdLogin:
    case kCmdDateRange:
    case kCmdHistoryQuery:
    case kCmdStudentMode:
    case kCmdInstructorMonitor:
    case 32885:
    case 32895:
    case 32903:
    case 32901:
    case 57664: return true;
    default: return false;
  }
}

FrameCommandState CommandStateFor(int32_t id, const ReplayEngine& engine,
                                  const AppSettings& settings, const FrameFlags& flags) {
  if (IsExplanation(id)) return Plain(false);
  // Data-loading ids are handled before the engine is asked, so their state always comes from
  // DataLoadingEnabled and never from CommandStateOf.
  if (IsDataLoadingCommand(id)) {
    const SessionView view = engine.View(flags.studentMode, flags.loggedIn);
    return Plain(DataLoadingEnabled(view));
  }
  if (const auto state = engine.CommandStateOf(id, flags.studentMode, flags.loggedIn)) {
    const bool checkable = SpeedOfCommand(id) > 0 || id == kCmdSmoothMode || id == kCmdNormalMode ||
                           id == kCmdScrollBottomUp || id == kCmdScrollTopDown;
    return {state->enabled, state->checked, checkable};
  }
  // These ids equal kCmdRealBook, kCmdSafeDownload and the four pane toggles. Those items are
  // therefore always enabled and show the setting's value, not the layout, as their check.
  for (const FlagKey& f : kFlagKeys)
    if (f.id == id) return {true, settings.*f.field == f.value, true};
  const bool dayLoaded = engine.View(flags.studentMode, flags.loggedIn).dayLoaded;
  const bool running = engine.Clock().sessionRunning;
  switch (id) {
    case kCmdLogin: return Plain(!flags.loggedIn);
    case kCmdHistoryQuery: return Plain(flags.loggedIn && !flags.studentMode);
    case kCmdToggleIndexWindow: return {true, flags.indexWindowShown, true};
    case kCmdStatusBar: return {true, flags.statusBarVisible, true};
    case kCmdHideDate: return {true, flags.hideDate, true};
    case kCmdTradingSettings: return Plain(!running);
    case kCmdEasyPanel:
    case kCmdSimplePanel:
    case kCmdFastLadder:
    case kCmdTradeDiary: return Plain(dayLoaded);
    // Student mode can be toggled only with rights "3"; the monitor needs rights "4". Any other
    // rights string, including an empty one, disables both.
    case kCmdStudentMode: return {flags.rights == "3", flags.studentMode, true};
    case kCmdInstructorMonitor: return Plain(flags.rights == "4");
    default: return Plain(true);
  }
}

}  // namespace kestrel
