// kestrel-snap: replays a day archive in the trainer's main window, offscreen,
// up to a simulated time and writes a picture of the window or of one pane.
#include <QApplication>

#include <iostream>
#include <string>
#include <vector>

#include "ExitStatus.h"
#include "SnapOptions.h"
#include "Snapper.h"
#include "app/ProgramLocale.h"

int main(int argc, char** argv) {
  using namespace kestrel;
  const std::vector<std::string> args(argv + 1, argv + argc);
  snap::SnapOptions options;
  if (const std::string error = snap::ParseSnapOptions(args, &options); !error.empty()) {
    std::cerr << "kestrel-snap: " << error << "\n" << snap::SnapUsage();
    return sim::kExitUsage;
  }
  if (options.help) {
    std::cout << snap::SnapUsage();
    return sim::kExitOk;
  }
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The arguments are all the program's own: Qt gets none of them.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  SetProgramLocale();
  return snap::RunSnap(options, std::cerr);
}
