#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace kestrel::snap {

// A pane of the main window that --pane can name: where it sits in the
// window's splitters (CMainFrame::Pane) and the window command that shows it
// when the settings hide it (0 when no command shows it), and what else it
// needs to be shown. The order panels float beside the window: their column
// is kFloatingPanel and their command shows them.
inline constexpr int kFloatingPanel = -1;

struct SnapPane {
  const char* name;
  int column;
  int row;
  int32_t showCommand;
  const char* needs = nullptr;
};

// The pane of a name, or null.
const SnapPane* FindSnapPane(std::string_view name);

// Every name, joined by `separator`, for messages and the usage text.
std::string SnapPaneNames(std::string_view separator = ", ");

}  // namespace kestrel::snap
