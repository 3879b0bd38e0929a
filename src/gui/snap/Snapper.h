#pragma once

#include <ostream>

#include "FrameReplay.h"
#include "SnapOptions.h"

namespace kestrel::snap {

// One whole run: checks the output and the files, loads a copy of the day into
// the trainer's main window (offscreen, with the settings' speed, panes and
// colours), replays it with the script up to --until and writes a picture of
// the window or of the pane. Every message goes to `err`; returns the exit
// status (see ExitStatus.h). Needs a QApplication; UI thread only.
int RunSnap(const SnapOptions& options, std::ostream& err,
            int eventsEvery = FrameReplay::kEventsEvery);

}  // namespace kestrel::snap
