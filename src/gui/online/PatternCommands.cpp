/*
 * Runs the commands for days the service picks, on top of OnlineCommands. Each one checks
 * MayLoadDay, gets a day from a core request or a dialog, and passes it to ShowDownloadDialog and
 * then LoadDownload, which loads it into the context's day through the caller's sink. A pattern
 * day may hide the date before the load and gets the old setting back when the load fails. A
 * training day fetches its notes only after a load that succeeded.
 */
#include "online/PatternCommands.h"

#include <QString>

#include "app/TrainerContext.h"
#include "common/Prompter.h"
#include "online/CDlgRandomDate.h"
#include "online/CDlgTrain.h"
#include "online/OnlineCommands.h"
#include "online/PatternDownload.h"
#include "online/TrainingDownload.h"
#include "replay/TrainingNotes.h"

namespace kestrel {

// Scans kPatternKinds in order: the first kind with this command gives its type, and a command
// that matches no kind gives nullopt.
std::optional<int> PatternTypeOfCommand(int command) {
  for (const PatternKind& kind : kPatternKinds)
    if (kind.command == command) return kind.type;
  return std::nullopt;
}

bool PatternCommands::PatternDay(QWidget* parent, int type, DayLoadSink& sink) {
  if (!online_.MayLoadDay()) return false;
  TrainerContext& ctx = online_.Context();
  // Cleared before the request, so a request that yields no day leaves no chosen day behind;
  // ShowDownloadDialog sets it again when a day comes.
  online_.ForgetChosenDay();
  const DayPick pick = RequestPatternDay(online_.CommandFetcher(), ctx.config.bases,
                                         online_.Account(), type, ctx.settings);
  // No day: its message, if there is one, is shown over parent; a pick with neither a day nor a
  // message fails silently.
  if (!pick.day) {
    if (pick.message)
      online_.PromptOwnedBy(parent).Message(pick.message->text, pick.message->caption);
    return false;
  }
  const DownloadResult download = online_.ShowDownloadDialog(parent, *pick.day);
  // A download that stored no archive stops here, with hideDate untouched.
  if (!download.archiveDownloaded) return false;
  // Hidden before the load, so the new day's charts never draw its date; a
  // failed load gives the day still shown its own setting back.
  const bool wasHidden = ctx.views.hideDate;
  if (pick.hideDate) ctx.views.hideDate = true;
  if (online_.LoadDownload(parent, download, sink)) return true;
  ctx.views.hideDate = wasHidden;
  return false;
}

void PatternCommands::DateRange(QWidget* parent) {
  TrainerContext& ctx = online_.Context();
  CDlgRandomDate dialog(ctx.settings, ctx.config.folders.SetupIni(), online_.PromptOwnedBy(parent),
                        parent);
  dialog.exec();
}

bool PatternCommands::TrainingDays(QWidget* parent, DayLoadSink& sink) {
  if (!online_.MayLoadDay()) return false;
  TrainerContext& ctx = online_.Context();
  bool loaded = false;
  CDlgTrain dialog(
      online_.CommandFetcher(), ctx.config.bases, online_.PromptOwnedBy(parent),
      [&ctx] { return ctx.clock.sessionRunning; },
      [&](QWidget* owner, const ChosenDay& day, const TrainingRow& row) {
        // Each day picked in the list overwrites loaded, so the result is that of the last day
        // picked before the dialog closed.
        loaded = DownloadTrainingDay(owner, day, row, sink);
      },
      parent);
  dialog.exec();
  return loaded;
}

bool PatternCommands::DownloadTrainingDay(QWidget* parent, const ChosenDay& day,
                                          const TrainingRow& row, DayLoadSink& sink) {
  TrainerContext& ctx = online_.Context();
  const DownloadResult download = online_.ShowDownloadDialog(parent, day);
  const bool loaded = online_.LoadDownload(parent, download, sink);
  // Notes are only fetched for a day that loaded: they would otherwise pause
  // the day still shown.
  if (loaded) {
    const auto message = FetchTrainingNotes(
        online_.CommandFetcher(), ctx.config.bases, row.fileName, ctx.config.folders.cache,
        [&ctx](const std::filesystem::path& path) { LoadTrainingNotes(ctx.notes, path); });
    if (message) online_.PromptOwnedBy(parent).Message(message->text, message->caption);
  }
  // Cleared whether or not the day loaded.
  emit online_.StatusPaneText(3, QString());
  return loaded;
}

}  // namespace kestrel
