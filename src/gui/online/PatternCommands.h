#pragma once

#include <optional>

class QWidget;

namespace kestrel {

class DayLoadSink;
class OnlineCommands;
struct ChosenDay;
struct TrainingRow;

// The pattern type (0 to 5) of a pattern command, nothing for other commands.
std::optional<int> PatternTypeOfCommand(int command);

// The days the service picks: a random or pattern day (replayed with its date
// hidden), the date range those picks keep to, and the training days with
// their instructor's notes. Built on the download dialog and load of the
// online commands. User-interface thread only.
class PatternCommands {
 public:
  explicit PatternCommands(OnlineCommands& online) : online_(online) {}

  // The pattern-day request, its message or the download and load with the
  // date hidden. True when a new day was loaded.
  bool PatternDay(QWidget* parent, int type, DayLoadSink& sink);

  // "日期範圍設定".
  void DateRange(QWidget* parent);

  // "訓練盤型": the list, then the chosen day and its notes. True when a new
  // day was loaded.
  bool TrainingDays(QWidget* parent, DayLoadSink& sink);

 private:
  bool DownloadTrainingDay(QWidget* parent, const ChosenDay& day, const TrainingRow& row,
                           DayLoadSink& sink);

  OnlineCommands& online_;
};

}  // namespace kestrel
