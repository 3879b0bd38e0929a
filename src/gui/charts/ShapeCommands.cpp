/*
 * Owns five menu commands: the three drawing modes (0 normal, 1 lines, 2 rectangles, kept in
 * ctx_.views.drawingMode) and deleting the last shape or all shapes in ctx_.views.shapes.
 * CommandState derives each command's flags from the current mode, whether a day is loaded and
 * whether any shape exists. RunOwnedCommand either switches the mode through SetDrawingMode, which
 * also turns both charts' line queries off and calls hideQueries_, or asks a yes/no question
 * before removing shapes and calling repaint_.
 */
#include "charts/ShapeCommands.h"

#include "app/TrainerContext.h"
#include "charts/ChartCommands.h"
#include "common/Prompter.h"

namespace kestrel {

namespace {

constexpr int32_t kCmdNormalDrawing = 33085;
constexpr int32_t kCmdDrawLines = 33086;
constexpr int32_t kCmdDrawRectangles = 33087;
constexpr int32_t kCmdDeleteAllShapes = 33088;
constexpr int32_t kCmdDeleteLastShape = 33091;

}  // namespace

CShapeCommands::CShapeCommands(TrainerContext& context, Prompter& prompter,
                               std::function<void()> repaint, std::function<void()> hideQueries)
    : ctx_(context),
      prompter_(prompter),
      repaint_(std::move(repaint)),
      hideQueries_(std::move(hideQueries)) {}

std::vector<int32_t> CShapeCommands::OwnedCommands() const {
  return {kCmdNormalDrawing, kCmdDrawLines, kCmdDrawRectangles, kCmdDeleteAllShapes,
          kCmdDeleteLastShape};
}

FrameCommandState CShapeCommands::CommandState(int32_t id) const {
  const int32_t mode = ctx_.views.drawingMode;
  const bool dayLoaded = ctx_.day->dayLoaded;
  switch (id) {
    // Normal mode can always be chosen, but line and rectangle drawing only once a day is loaded;
    // the second flag is true only for the mode now in force.
    case kCmdNormalDrawing: return {true, mode == 0, true};
    case kCmdDrawLines: return {dayLoaded, mode == 1, true};
    case kCmdDrawRectangles: return {dayLoaded, mode == 2, true};
    // Deleting the last shape is offered only while at least one shape exists.
    case kCmdDeleteLastShape: return {!ctx_.views.shapes.empty(), false, false};
    case kCmdDeleteAllShapes: return {true, false, false};
    default: return {};
  }
}

void CShapeCommands::SetDrawingMode(int32_t mode) {
  ChartViews& views = ctx_.views;
  // Coming from normal mode the queries' state is kept, to be given back
  // when the shape is done.
  if (mode != 0 && views.drawingMode == 0)
    for (int32_t c = 0; c < 2; ++c)
      views.queryBeforeDrawing[c] = ctx_.settings.*ChartSettingKeysOf(c).lineQuery;
  // The queries are zeroed on every change, including a return to mode 0. The save above runs only
  // when leaving mode 0, so switching from lines to rectangles keeps the state saved from normal
  // mode rather than these zeros.
  for (int32_t c = 0; c < 2; ++c) ctx_.settings.*ChartSettingKeysOf(c).lineQuery = 0;
  views.drawingMode = mode;
  hideQueries_();
}

void CShapeCommands::RunOwnedCommand(int32_t id) {
  std::vector<_DRAW_SHAPE>& shapes = ctx_.views.shapes;
  switch (id) {
    case kCmdNormalDrawing: SetDrawingMode(0); break;
    case kCmdDrawLines: SetDrawingMode(1); break;
    case kCmdDrawRectangles: SetDrawingMode(2); break;
    case kCmdDeleteLastShape:
      // The empty check guards pop_back, which is undefined on an empty vector; a No or an empty
      // list returns without repainting.
      if (prompter_.Ask("刪除上個繪圖物件？", kCaptionNotice, PromptButtons::YesNo) !=
              PromptAnswer::Yes ||
          shapes.empty())
        return;
      shapes.pop_back();
      repaint_();
      break;
    case kCmdDeleteAllShapes:
      if (prompter_.Ask("刪除所有繪圖物件？", kCaptionNotice, PromptButtons::YesNo) !=
          PromptAnswer::Yes)
        return;
      shapes.clear();
      repaint_();
      break;
    default: break;
  }
}

}  // namespace kestrel
