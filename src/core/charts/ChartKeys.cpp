/*
 * Translates a chart view's key event into one ChartKeyEffect for the current display mode without
 * touching any state; the caller applies the action. K-line modes take zoom and window moves on
 * the press; every other binding, including mode changes and stock selection, acts on the release.
 */
#include "charts/ChartKeys.h"

#include "charts/ChartViewState.h"

namespace kestrel {

namespace {

constexpr int32_t kCtrlMove = 20;

ChartKeyEffect Mode(int32_t mode) {
  return {ChartKeyAction::SetMode, mode};
}

// Left walks 6 -> 5 -> 2 -> 1, Right 1 -> 2 -> 5 -> 6; the sector modes sit
// beside the index.
ChartKeyEffect StepMode(int32_t mode, bool right) {
  // The sector modes step exactly like the index; Left from futures, Right from the stock mode and
  // any unknown mode give None.
  switch (mode) {
    case kModeFutures: return right ? Mode(kModeIndex) : ChartKeyEffect{};
    case kModeIndex:
    case kModeElectronic:
    case kModeFinancial: return Mode(right ? kModeSpread : kModeFutures);
    case kModeSpread: return Mode(right ? kModeStock : kModeIndex);
    case kModeStock: return right ? ChartKeyEffect{} : Mode(kModeSpread);
    default: return {};
  }
}

}  // namespace

ChartKeyEffect ChartKeyEffectFor(ChartKey key, bool ctrl, bool press, int32_t mode) {
  const bool kline = IsKLineViewMode(mode);
  if (press) {
    // Outside K-line modes a press does nothing, so those keys fire once, on release.
    if (!kline) return {};
    switch (key) {
      case ChartKey::Up:
      case ChartKey::Plus: return {ChartKeyAction::ZoomIn, 0};
      case ChartKey::Down:
      case ChartKey::Minus: return {ChartKeyAction::ZoomOut, 0};
      case ChartKey::Left: return {ChartKeyAction::Move, ctrl ? -kCtrlMove : -1};
      case ChartKey::Right: return {ChartKeyAction::Move, ctrl ? kCtrlMove : 1};
      default: return {};
    }
  }
  switch (key) {
    case ChartKey::Up:
    case ChartKey::Plus:
      return mode == kModeStock ? ChartKeyEffect{ChartKeyAction::SelectStock, -1}
                                : ChartKeyEffect{};
    case ChartKey::Down:
    case ChartKey::Minus:
      return mode == kModeStock ? ChartKeyEffect{ChartKeyAction::SelectStock, 1} : ChartKeyEffect{};
    // In K-line modes Left and Right already moved the window on the press, so their release does
    // nothing.
    case ChartKey::Left: return kline ? ChartKeyEffect{} : StepMode(mode, false);
    case ChartKey::Right: return kline ? ChartKeyEffect{} : StepMode(mode, true);
    case ChartKey::Q: return {ChartKeyAction::ToggleQuery, 0};
    case ChartKey::One: return Mode(kModeDayK);
    case ChartKey::Two: return Mode(kModeDayK + 1);
    case ChartKey::Three: return Mode(kModeDayK + 2);
    case ChartKey::Four: return Mode(kModeMin30K);
    case ChartKey::F1: return Mode(kModeFutures);
    // F2 cycles index, electronic, financial and back to index; from any other mode it enters the
    // index.
    case ChartKey::F2:
      if (mode == kModeIndex) return Mode(kModeElectronic);
      if (mode == kModeElectronic) return Mode(kModeFinancial);
      return Mode(kModeIndex);
    case ChartKey::F3: return Mode(kModeSpread);
    case ChartKey::F4: return Mode(kModeStock);
  }
  return {};
}

}  // namespace kestrel
