#include "Snapper.h"

#include <QApplication>
#include <QPixmap>

#include <memory>
#include <string>

#include "ExitStatus.h"
#include "PictureFile.h"
#include "ReportingPrompter.h"
#include "StagedRun.h"
#include "app/MainFrame.h"
#include "app/TrainerContext.h"
#include "common/Clock.h"
#include "trading/DlgMyAccount.h"
#include "trading/TradePanels.h"

namespace kestrel::snap {

namespace {

constexpr const char* kProgram = "kestrel-snap";

int Fail(std::ostream& err, const std::string& text) {
  err << kProgram << ": " << text << "\n";
  return sim::kExitFailed;
}

// The pane named by --pane, shown (with the window's own command when the
// settings hide it) and at the size asked for; null with a message when the
// window does not show it.
QWidget* PreparePane(CMainFrame& frame, const SnapOptions& o, std::ostream& err) {
  if (o.pane->column == kFloatingPanel) {
    // Shown before the session opens, as a user trading from it would.
    frame.RunCommand(o.pane->showCommand);
    QWidget* panel = frame.Trading().Panel(o.pane->showCommand);
    if (panel == nullptr || !panel->isVisible()) {
      Fail(err, std::string("the window did not show the panel ") + o.pane->name);
      return nullptr;
    }
    if (o.size) panel->resize(o.size->width, o.size->height);
    return panel;
  }
  QWidget* pane = frame.Pane(o.pane->column, o.pane->row);
  if (!pane->isVisible() && o.pane->showCommand != 0) frame.RunCommand(o.pane->showCommand);
  if (!pane->isVisible()) {
    std::string text = std::string("the window does not show the pane ") + o.pane->name;
    if (o.pane->needs != nullptr) text += std::string(" (it needs ") + o.pane->needs + ")";
    Fail(err, text);
    return nullptr;
  }
  // Fixed, so the splitter keeps it at that size whenever it lays its rows out
  // again (as it does when the session opens).
  if (o.size) pane->setFixedSize(o.size->width, o.size->height);
  return pane;
}

}  // namespace

int RunSnap(const SnapOptions& o, std::ostream& err, int eventsEvery) {
  if (const std::string bad = CheckPictureTarget(o.out); !bad.empty()) return Fail(err, bad);
  const std::unique_ptr<sim::StagedRun> run = sim::StageRun(o, kProgram, err);
  if (!run) return sim::kExitFailed;

  // Without --pane the window is the picture; with it the window keeps its
  // default size and the pane takes the size asked for.
  const PixelSize window =
      o.pane == nullptr && o.size ? *o.size : PixelSize{kDefaultWidth, kDefaultHeight};
  ManualClock time;
  RecordingSleeper noWaits;
  ReportingPrompter prompter(err, kProgram);
  // Maximised on a screen as wide as the window, as the trainer starts.
  CMainFrame frame(std::move(run->config), FrameServices{&time, &noWaits, &prompter, window.width});
  frame.resize(window.width, window.height);
  frame.show();
  QApplication::processEvents();

  frame.Context().day->hasRealBook = run->hasBook;
  if (o.colours) {
    ApplyPreset(frame.Context().config.colours, *o.colours);
    frame.ColoursChanged();
  }
  // The same picture on every run: the made-up book draws from a fixed seed.
  frame.Trading().Random().Seed(1);
  // Named relative to the cache folder, so messages name the file as the user did.
  if (!frame.LoadArchive(run->archiveName)) return sim::kExitFailed;

  QWidget* pane = nullptr;
  if (o.pane != nullptr) {
    pane = PreparePane(frame, o, err);
    if (pane == nullptr) return sim::kExitFailed;
  }

  FrameReplay replay(frame, time, err, eventsEvery);
  if (!replay.Open(std::move(run->script.actions)))
    return Fail(err, "the window did not open the session");
  if (replay.RunUntil(o.until) == sim::SimStop::DataEnded)
    err << kProgram << ": the day's data ended at " << frame.Context().clock.clockText
        << ", before " << o.untilText << "\n";

  if (CDlgMyAccount* account = frame.Trading().Account(); account != nullptr && pane == account)
    account->ShowTab(o.tab);
  QWidget& target = pane != nullptr ? *pane : static_cast<QWidget&>(frame);
  if (const std::string failed = WritePicture(target.grab().toImage(), o.out); !failed.empty())
    return Fail(err, failed);
  return sim::kExitOk;
}

}  // namespace kestrel::snap
