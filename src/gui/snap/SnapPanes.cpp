/*
 * Keeps the fixed table of panes that --pane can name; the functions here look a name up in it or
 * list every name. Each entry gives the pane's splitter column and row, the command that shows it
 * (0 when none), and what it needs. Floating panels have row 0, and RunSnap uses their command
 * both to show the panel and to find it.
 */
#include "SnapPanes.h"

#include "app/CommandRules.h"
#include "app/MainFrame.h"
#include "app/PaneLayout.h"

namespace kestrel::snap {

namespace {

// The order report comes in as a row here once it is wanted.
constexpr SnapPane kPanes[] = {
    {"stocks", CMainFrame::kLeft, PaneLayout::kStockList, kCmdToggleStockList},
    {"chart1", CMainFrame::kLeft, PaneLayout::kChart1, kCmdToggleChart1},
    {"chart2", CMainFrame::kLeft, PaneLayout::kChart2, 0},
    {"analysis", CMainFrame::kLeft, PaneLayout::kAnalysis, kCmdToggleAnalysis},
    {"summary", CMainFrame::kRight, PaneLayout::kSummary, kCmdToggleIndexWindow},
    {"book", CMainFrame::kRight, PaneLayout::kBestFive, 0, "a day given with --book"},
    {"ticks", CMainFrame::kRight, PaneLayout::kTickList, 0},
    {"ladder", kFloatingPanel, 0, kCmdFastLadder},
    {"simple", kFloatingPanel, 0, kCmdSimplePanel},
    {"easy", kFloatingPanel, 0, kCmdEasyPanel},
    {"account", kFloatingPanel, 0, kCmdAccountWindow},
};

}  // namespace

// Exact, case-sensitive match on the name.
const SnapPane* FindSnapPane(std::string_view name) {
  for (const SnapPane& p : kPanes)
    if (name == p.name) return &p;
  return nullptr;
}

// Names come in table order.
std::string SnapPaneNames(std::string_view separator) {
  std::string names;
  for (const SnapPane& p : kPanes) {
    if (!names.empty()) names += separator;
    names += p.name;
  }
  return names;
}

}  // namespace kestrel::snap
