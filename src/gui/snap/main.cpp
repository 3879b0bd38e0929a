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

namespace {

// The offscreen platform says so whenever a window asks it for what only a
// screen has (raising, size hints); the picture does not need them.
void QuietOffscreen(QtMsgType type, const QMessageLogContext&, const QString& text) {
  if (text.startsWith(QLatin1String("This plugin does not support"))) return;
  if (type == QtDebugMsg) return;
  std::cerr << text.toLocal8Bit().constData() << "\n";
}

}  // namespace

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
  qInstallMessageHandler(QuietOffscreen);
  // The arguments are all the program's own: Qt gets none of them.
  int qtArgc = 1;
  QApplication app(qtArgc, argv);
  SetProgramLocale();
  return snap::RunSnap(options, std::cerr);
}
