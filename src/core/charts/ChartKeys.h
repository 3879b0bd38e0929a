#pragma once

#include <cstdint>

namespace kestrel {

// The keys a chart view answers while it has the focus.
enum class ChartKey {
  Up,
  Down,
  Left,
  Right,
  Plus,
  Minus,
  Q,
  One,
  Two,
  Three,
  Four,
  F1,
  F2,
  F3,
  F4
};

enum class ChartKeyAction {
  None,
  ZoomIn,  // K-line window
  ZoomOut,
  Move,         // K-line window by `value` bars
  SelectStock,  // mode 6: `value` -1 previous, +1 next stock
  SetMode,      // display mode `value`
  ToggleQuery,  // the moving price query
};

struct ChartKeyEffect {
  ChartKeyAction action = ChartKeyAction::None;
  int32_t value = 0;

  bool operator==(const ChartKeyEffect&) const = default;
};

// What a key does in display mode `mode`. Zoom and window movement act on the
// press, mode changes and stock selection on the release; `ctrl` makes a move
// 20 bars.
ChartKeyEffect ChartKeyEffectFor(ChartKey key, bool ctrl, bool press, int32_t mode);

}  // namespace kestrel
