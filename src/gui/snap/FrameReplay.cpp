#include "FrameReplay.h"

#include <QCoreApplication>
#include <QTimer>

#include "app/MainFrame.h"
#include "app/TrainerContext.h"
#include "panels/RightDownView.h"

namespace kestrel::snap {

namespace {

// The window's heartbeat timer, which the window shows read-only. Firing its
// signal by hand runs the very handler the live timer runs and leaves the
// timer itself untouched.
QTimer& HeartbeatTimer(CMainFrame& frame) {
  return const_cast<QTimer&>(frame.TickListView()->HeartbeatTimer());
}

}  // namespace

FrameReplay::FrameReplay(CMainFrame& frame, ManualClock& time, std::ostream& err, int eventsEvery)
    : frame_(frame),
      timer_(HeartbeatTimer(frame)),
      timeout_(QMetaMethod::fromSignal(&QTimer::timeout)),
      session_(frame.Context(), time, /*studentMode=*/false, err,
               {[this] { frame_.RunCommand(kCmdOpenSession); }, [this] { Beat(); }},
               "kestrel-snap"),
      eventsEvery_(eventsEvery > 0 ? eventsEvery : 1) {}

bool FrameReplay::Open(std::vector<sim::SimAction> actions) {
  session_.Open(std::move(actions));
  // The command started the live timer; the manual clock drives from here.
  frame_.StopHeartbeatTimer();
  return frame_.Context().clock.sessionRunning;
}

void FrameReplay::Beat() {
  timeout_.invoke(&timer_, Qt::DirectConnection);
  if (++beats_ % eventsEvery_ == 0) Settle();
}

void FrameReplay::Settle() {
  // Whatever resumes the session (a training note's dialog) starts the live
  // timer again; it must not fire heartbeats of its own here.
  frame_.StopHeartbeatTimer();
  QCoreApplication::processEvents();
}

sim::SimStop FrameReplay::RunUntil(int32_t second) {
  const sim::SimStop stop = session_.RunUntil(second);
  if (stop != sim::SimStop::Reached) {
    const std::string endClock = frame_.Context().clock.clockText;
    if (stop == sim::SimStop::EndAction) frame_.RunCommand(kCmdEndSession);
    session_.ReportNotRun(endClock, second);
  }
  Settle();
  return stop;
}

}  // namespace kestrel::snap
