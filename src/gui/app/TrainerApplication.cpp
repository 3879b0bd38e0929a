/*
 * Every event passes through QApplication::notify inside RunReportingOutOfMemory, which reports to
 * the prompter set by SetPrompter, or to the object's own message boxes while none is set.
 */
#include "app/TrainerApplication.h"

#include "app/OutOfMemory.h"

namespace kestrel {

TrainerApplication::TrainerApplication(int& argc, char** argv) : QApplication(argc, argv) {}

bool TrainerApplication::notify(QObject* receiver, QEvent* event) {
  return RunReportingOutOfMemory([&] { return QApplication::notify(receiver, event); },
                                 prompter_ != nullptr ? *prompter_ : boxes_);
}

}  // namespace kestrel
