#include <QScreen>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "app/AppConfig.h"
#include "app/OutOfMemory.h"
#include "app/ProgramLocale.h"
#include "app/StartupFiles.h"
#include "app/TrainerApplication.h"
#include "app/TrainerFrame.h"
#include "common/InstanceLock.h"
#include "widgets/MessageBoxPrompter.h"

namespace {

std::filesystem::path ArchiveOption(int argc, char** argv) {
  for (int i = 1; i + 1 < argc; ++i)
    if (std::string_view(argv[i]) == "--archive") return argv[i + 1];
  if (const char* env = std::getenv("KESTREL_ARCHIVE")) return env;
  return {};
}

}  // namespace

int main(int argc, char** argv) {
  namespace fs = std::filesystem;
  using namespace kestrel;

  // The working folder is the current directory at start; it is never changed.
  const Folders folders = Folders::FromWork(fs::current_path());
  // Taken before anything else, checked only once the settings are read.
  InstanceLock instance(folders.work / kInstanceLockName);

  // Nothing ends the program without saying why, on any thread.
  InstallTerminateMessage();
  TrainerApplication app(argc, argv);
  SetProgramLocale();

  MessageBoxPrompter prompter;
  std::optional<AppConfig> config = ConstructApp(folders, prompter);
  if (!config) return 0;
  if (instance.AlreadyRunning()) return 0;
  // The program runs on with unwritable folders; each write then says why.
  if (const std::string fault = PrepareWorkingFolders(folders); !fault.empty())
    prompter.Message(fault, kCaptionError);

  CTrainerFrame frame(std::move(*config));
  frame.setWindowTitle("Kestrel");
  // Without a window manager "maximised" means nothing: fill the screen ourselves.
  if (const QScreen* screen = QGuiApplication::primaryScreen())
    frame.setGeometry(screen->availableGeometry());
  frame.showMaximized();
  // A day to show without the service: --archive PATH (or KESTREL_ARCHIVE)
  // loads a copy of a day archive at start, as a download would.
  if (const fs::path archive = ArchiveOption(argc, argv); !archive.empty()) {
    const ArchiveCopy copied = CopyArchiveToCache(archive, folders);
    if (!copied.error.empty())
      prompter.Message(copied.error, kCaptionError);
    else
      frame.LoadArchive(copied.copy);
  }
  return app.exec();
}
