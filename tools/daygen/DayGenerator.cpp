/*
 * Turns the generate command's options into a request and produces the data folder's generated
 * days. Generate runs one MarketModel through warm-up days and then through the requested trading
 * days in date order. Each day's files are written on worker threads, and the catalogue and
 * training list are merged once every write has finished.
 */
#include "DayGenerator.h"

#include <algorithm>
#include <deque>
#include <future>
#include <map>
#include <memory>

#include "DayFiles.h"
#include "DayOutput.h"
#include "TrainingNotes.h"
#include "common/Decimal.h"
#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"

namespace kestrel::daygen {

namespace fs = std::filesystem;

std::string ParseGenerateRequest(const std::map<std::string, std::string>& o, GenerateRequest* r) {
  // All four keys are required; pattern and training are optional.
  for (const char* key : {"from", "to", "seed", "out"})
    if (!o.count(key)) return std::string("missing --") + key;
  if (!Date::Parse(o.at("from"), &r->from)) return "bad --from date (YYYY-MM-DD): " + o.at("from");
  if (!Date::Parse(o.at("to"), &r->to)) return "bad --to date (YYYY-MM-DD): " + o.at("to");
  if (r->to < r->from) return "--to is before --from";
  const std::string& seed = o.at("seed");
  // Only digits are accepted, so a sign or an empty seed is rejected before conversion.
  if (seed.empty() || seed.find_first_not_of("0123456789") != std::string::npos)
    return "bad --seed (a whole number): " + seed;
  r->seed = static_cast<uint64_t>(ParseDecimal64(seed));
  r->out = o.at("out");
  if (o.count("pattern")) {
    Pattern p;
    if (!ParsePattern(o.at("pattern"), &p)) return "unknown --pattern " + o.at("pattern");
    r->pattern = p;
  }
  if (o.count("training")) {
    const std::string& n = o.at("training");
    if (n.empty() || n.find_first_not_of("0123456789") != std::string::npos)
      return "bad --training (a whole number): " + n;
    r->training = ParseDecimal(n);
  }
  return {};
}

std::string Generate(const GenerateRequest& request) {
  const std::vector<Date> days = TradingDays(request.from, request.to);
  if (days.empty()) return "no trading day between the two dates";
  std::error_code ec;
  for (const char* sub : {"DATA", "TICKDATA", "DB", "TREND"}) {
    fs::create_directories(request.out / sub, ec);
    if (ec) return "cannot create " + (request.out / sub).string() + ": " + ec.message();
  }

  // Training days spread evenly over the range.
  std::vector<bool> training(days.size(), false);
  // There are never more training days than days. With 10 days and 3 requested, days 0, 3 and 6
  // are chosen.
  const int n = std::min<int>(request.training, static_cast<int>(days.size()));
  for (int i = 0; i < n; ++i) training[static_cast<size_t>(i) * days.size() / n] = true;

  MarketModel model(request.seed);
  // The warm-up days before the range go through the same model first and get only their K-line
  // archive.
  for (const Date& d : TradingDaysBefore(days.front(), kWarmUpDays)) {
    const GeneratedDay day = model.Generate(d, std::nullopt);
    const std::string error =
        WriteArchive(request.out / "DATA" / ArchiveWriter::KLineArchiveName(d.year, d.month, d.day),
                     ArchiveWriter::KLineArchive(KLineMembers(day)));
    if (!error.empty()) return error;
  }

  // The market model runs day after day on this thread; formatting, zipping and
  // writing a day (most of the work) run beside it, at most two days at a time.
  std::map<std::string, std::string> catalogue, trainingList;
  std::deque<std::future<std::string>> writing;
  auto finishOldest = [&writing]() {
    std::string error = writing.front().get();
    writing.pop_front();
    return error;
  };
  for (size_t i = 0; i < days.size(); ++i) {
    const Date d = days[i];
    // Shared ownership keeps the day alive for its writer task after this iteration moves on,
    // while the model stays on this thread.
    auto day = std::make_shared<const GeneratedDay>(model.Generate(d, request.pattern));
    catalogue[d.Text('/')] = CatalogueLine(*day);
    std::string notesFile;
    if (training[i]) {
      notesFile = "TRAIN_" + d.Text('_') + ".txt";
      trainingList[d.Text('/')] = d.Text('/') + "," + notesFile + "," + DescribeTrainingDay(*day);
    }
    // With two writes pending, the oldest finishes before a third starts. On an error the function
    // returns here; the remaining std::async futures wait for their tasks when the deque is
    // destroyed, so `request` outlives them.
    if (writing.size() >= 2) {
      const std::string error = finishOldest();
      if (!error.empty()) return error;
    }
    writing.push_back(std::async(std::launch::async, [day, notesFile, &request]() {
      return WriteDayFiles(*day, request.out, true, notesFile);
    }));
  }
  while (!writing.empty()) {
    const std::string error = finishOldest();
    if (!error.empty()) return error;
  }
  // The catalogue and training list are merged only after all days are written. The training file
  // is touched only when some day is a training day.
  std::string error = MergeByDate(request.out / kCatalogueFile, catalogue);
  if (error.empty() && !trainingList.empty())
    error = MergeByDate(request.out / kTrainingFile, trainingList);
  return error;
}

}  // namespace kestrel::daygen
