#include "BatchRun.h"

#include <poll.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <optional>
#include <sstream>
#include <vector>

#include "ExitStatus.h"
#include "PipedChild.h"
#include "Simulator.h"
#include "StagedRun.h"
#include "common/FileUtil.h"
#include "tradingday/ArchiveWriter.h"
#include "tradingday/DayArchiveLoader.h"

namespace kestrel::sim {

namespace {

namespace fs = std::filesystem;

struct BatchDay {
  fs::path archive;
  std::optional<fs::path> book;
};

// What one pair came to; a child process hands it over through a pipe.
struct PairResult {
  bool ok = false;
  std::string figures;   // "net,lots,win_rate,costs,balance" when ok
  std::string messages;  // everything the run wrote to its error stream
};

// The regular files of `dir` sorted by name; an error text when it is no folder.
std::string SortedFiles(const fs::path& dir, std::vector<fs::path>* files) {
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) return "no such folder: " + dir.string();
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string name = it->path().filename().string();
    if (!name.empty() && name[0] != '.' && it->is_regular_file(ec)) files->push_back(it->path());
  }
  if (ec) return "cannot read the folder " + dir.string() + ": " + ec.message();
  std::sort(files->begin(), files->end());
  return "";
}

// The day archives of the folder, each with its book when the folder holds one.
std::vector<BatchDay> DaysOf(const std::vector<fs::path>& files) {
  std::vector<BatchDay> days;
  for (const fs::path& f : files) {
    const std::optional<ArchiveDate> date = ParseArchiveDate(f);
    if (!date) continue;
    BatchDay day{f, std::nullopt};
    const fs::path book =
        f.parent_path() / ArchiveWriter::BookArchiveName(date->year, date->month, date->day);
    std::error_code ec;
    if (fs::is_regular_file(book, ec)) day.book = book;
    days.push_back(std::move(day));
  }
  return days;
}

std::string Figures(const AccountStatistics& s) {
  return std::to_string(s.net) + "," + std::to_string(s.lotsTraded) + "," + s.WinRateText() + "," +
         std::to_string(s.cost) + "," + std::to_string(s.balanceShown);
}

// What a run hands back: "ok" or "failed", the figures, then the messages.
std::string Encode(const PairResult& r) {
  return (r.ok ? "ok\n" : "failed\n") + r.figures + "\n" + r.messages;
}

PairResult Decode(const std::optional<std::string>& bytes) {
  PairResult r;
  if (!bytes) {
    r.messages = "the run left no result";
    return r;
  }
  const size_t first = bytes->find('\n');
  const size_t second = first == std::string::npos ? first : bytes->find('\n', first + 1);
  if (second == std::string::npos) {
    r.messages = "the run left an unreadable result";
    return r;
  }
  r.ok = bytes->compare(0, first, "ok") == 0;
  r.figures = bytes->substr(first + 1, second - first - 1);
  r.messages = bytes->substr(second + 1);
  return r;
}

// A script read once for the whole batch: parsed, or the messages of its
// errors.
struct BatchScript {
  fs::path path;
  std::optional<SimScript> script;
  std::string messages;
};

// What every run of the batch shares: its options, scripts, days and settings.
struct BatchPlan {
  const SimOptions& options;
  std::vector<BatchScript> scripts;
  std::vector<BatchDay> days;
  std::optional<ProfileFile> setup;
  std::string setupMessages;

  size_t Total() const { return scripts.size() * days.size(); }
  // Rows go by script, then day.
  size_t PairIndex(size_t script, size_t day) const { return script * days.size() + day; }

  // The options of the single run of one pair.
  SimOptions PairOptions(size_t script, size_t day) const {
    SimOptions one = options;
    one.batchScripts.reset();
    one.batchDays.reset();
    one.csv.reset();
    one.jobs = 1;
    one.archive = days[day].archive;
    one.book = days[day].book;
    one.orders = scripts[script].path;
    return one;
  }
};

// Some scripts on one day, in one worker process that stages and loads the
// day once (when a run gets that far) and plays each script on a copy of it.
struct BatchUnit {
  size_t day = 0;
  size_t firstScript = 0, endScript = 0;
};

// The day of a unit as every run of it starts: loaded, or the messages that
// ended the load.
struct UnitDay {
  bool tried = false;
  std::unique_ptr<StagedRun> staged;
  std::unique_ptr<LoadedDay> loaded;
  std::string messages;
};

// Plays one script on the loaded day in a child process, so each run starts
// from the day as loaded and a crash ends only that run.
PairResult PlayInChild(LoadedDay& day, const std::string& loadMessages, const SimScript& script,
                       bool student) {
  PairResult result;
  PipedChild child;
  std::string error;
  const auto play = [&](int fd) {
    std::ostringstream err;
    err << loadMessages;
    const SimReport report = day.Play(script.actions, student, err);
    PairResult r;
    r.ok = true;
    r.figures = Figures(report.stats);
    r.messages = err.str();
    return WriteAll(fd, Encode(r));
  };
  if (!StartChild(play, &child, &error)) {
    result.messages = "cannot start a run: " + error;
    return result;
  }
  std::string bytes;
  while (ReadSome(child.fd, &bytes)) {
  }
  const int status = WaitChild(child.pid);
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    result.messages = AbnormalEndText(status);
    return result;
  }
  return Decode(bytes.empty() ? std::nullopt : std::optional<std::string>(std::move(bytes)));
}

// One pair as its single run would end: the checks of its files, its script
// and the settings, then the day's load, then the replay.
PairResult RunPair(const BatchPlan& plan, size_t s, size_t d, UnitDay& day) {
  const SimOptions one = plan.PairOptions(s, d);
  PairResult r;
  if (const std::string missing = CheckRunFiles(one); !missing.empty()) {
    r.messages = "kestrel-sim: " + missing + "\n";
    return r;
  }
  const BatchScript& script = plan.scripts[s];
  if (!script.script) {
    r.messages = script.messages;
    return r;
  }
  if (!plan.setup) {
    r.messages = plan.setupMessages;
    return r;
  }
  if (!day.tried) {
    day.tried = true;
    std::ostringstream err;
    day.staged = StageDay(one, *plan.setup, "kestrel-sim", err);
    if (day.staged) day.loaded = LoadedDay::Load(*day.staged, one, err);
    day.messages = err.str();
  }
  if (!day.loaded) {
    r.messages = day.messages;
    return r;
  }
  return PlayInChild(*day.loaded, day.messages, *script.script, plan.options.student);
}

// A worker's record of one pair: "INDEX LENGTH\n", then the encoded result.
bool SendPair(int fd, size_t index, const PairResult& r) {
  const std::string bytes = Encode(r);
  return WriteAll(fd, std::to_string(index) + " " + std::to_string(bytes.size()) + "\n" + bytes);
}

bool RunUnit(const BatchPlan& plan, const BatchUnit& unit, int fd) {
  UnitDay day;
  bool sent = true;
  for (size_t s = unit.firstScript; s < unit.endScript && sent; ++s)
    sent = SendPair(fd, plan.PairIndex(s, unit.day), RunPair(plan, s, unit.day, day));
  // The workspace goes with the day; the child ends without destructors.
  day.loaded.reset();
  day.staged.reset();
  return sent;
}

// Takes the complete records at the front of `buffer`.
void TakeRecords(std::string* buffer, const std::function<void(size_t, PairResult)>& take) {
  size_t pos = 0;
  for (;;) {
    const size_t line = buffer->find('\n', pos);
    if (line == std::string::npos) break;
    std::istringstream head(buffer->substr(pos, line - pos));
    size_t index = 0, length = 0;
    if (!(head >> index >> length) || buffer->size() - line - 1 < length) break;
    take(index, Decode(buffer->substr(line + 1, length)));
    pos = line + 1 + length;
  }
  buffer->erase(0, pos);
}

// As many units as there are jobs at least, so that a few days still keep
// every job busy; a day split over units is loaded by each.
std::vector<BatchUnit> UnitsOf(const BatchPlan& plan) {
  const size_t days = plan.days.size(), scripts = plan.scripts.size();
  const size_t jobs = static_cast<size_t>(plan.options.jobs);
  const size_t parts = std::min(scripts, std::max<size_t>(1, (jobs + days - 1) / days));
  std::vector<BatchUnit> units;
  for (size_t d = 0; d < days; ++d)
    for (size_t p = 0; p < parts; ++p)
      units.push_back({d, scripts * p / parts, scripts * (p + 1) / parts});
  return units;
}

// The messages on one line: each line of the error stream, " | " between.
std::string OneLine(const std::string& messages) {
  std::string line;
  size_t start = 0;
  while (start < messages.size()) {
    size_t end = messages.find('\n', start);
    if (end == std::string::npos) end = messages.size();
    std::string part = messages.substr(start, end - start);
    if (!part.empty() && part.back() == '\r') part.pop_back();
    if (!part.empty()) line += (line.empty() ? "" : " | ") + part;
    start = end + 1;
  }
  return line;
}

std::string Row(const std::string& script, const std::string& day, const PairResult& r) {
  const std::string figures = r.ok ? r.figures : ",,,,";
  return CsvField(script) + "," + CsvField(day) + "," + (r.ok ? "ok" : "failed") + "," + figures +
         "," + CsvField(OneLine(r.messages)) + "\n";
}

}  // namespace

std::string CsvField(const std::string& text) {
  if (text.find_first_of(",\"\r\n") == std::string::npos) return text;
  std::string q = "\"";
  for (char c : text) q += c == '"' ? std::string("\"\"") : std::string(1, c);
  return q + "\"";
}

int RunBatch(const SimOptions& o, std::ostream& out, std::ostream& err) {
  const auto fail = [&err](const std::string& text) {
    err << "kestrel-sim: " << text << "\n";
    return kExitFailed;
  };
  std::vector<fs::path> scriptFiles, dayFiles;
  if (std::string e = SortedFiles(*o.batchScripts, &scriptFiles); !e.empty()) return fail(e);
  if (std::string e = SortedFiles(*o.batchDays, &dayFiles); !e.empty()) return fail(e);
  BatchPlan plan{o, {}, DaysOf(dayFiles), std::nullopt, ""};
  if (scriptFiles.empty()) return fail("no order scripts in " + o.batchScripts->string());
  if (plan.days.empty())
    return fail("no day archives (TICK_YYYY_MM_DD.zip) in " + o.batchDays->string());

  // Each script and the settings are read once; a run that gets as far as
  // reading them meets what its single run would.
  for (const fs::path& path : scriptFiles) {
    RunFiles files;
    files.orders = path;
    std::ostringstream messages;
    std::optional<SimScript> script = ReadRunScript(files, "kestrel-sim", messages);
    plan.scripts.push_back({path, std::move(script), messages.str()});
  }
  {
    std::ostringstream messages;
    plan.setup = ReadRunSettings(o, "kestrel-sim", messages);
    plan.setupMessages = messages.str();
  }

  const size_t total = plan.Total();
  std::vector<PairResult> done(total);
  std::vector<bool> arrived(total, false);
  size_t finished = 0, failed = 0;
  const auto progress = [&] {
    err << "\rkestrel-sim: " << finished << "/" << total << " runs, " << failed << " failed"
        << std::flush;
  };
  const auto take = [&](size_t i, PairResult r) {
    if (i >= total || arrived[i]) return;
    arrived[i] = true;
    done[i] = std::move(r);
    if (!done[i].ok) ++failed;
    ++finished;
    progress();
  };

  struct Worker {
    PipedChild child;
    BatchUnit unit;
    std::string buffer;
  };
  const std::vector<BatchUnit> units = UnitsOf(plan);
  std::vector<Worker> workers;
  size_t next = 0;
  progress();
  out.flush();
  while (next < units.size() || !workers.empty()) {
    while (workers.size() < static_cast<size_t>(o.jobs) && next < units.size()) {
      const BatchUnit& unit = units[next++];
      Worker w{{}, unit, ""};
      std::string error;
      if (!StartChild([&](int fd) { return RunUnit(plan, unit, fd); }, &w.child, &error)) {
        for (size_t s = unit.firstScript; s < unit.endScript; ++s) {
          PairResult r;
          r.messages = "cannot start a run: " + error;
          take(plan.PairIndex(s, unit.day), std::move(r));
        }
        continue;
      }
      workers.push_back(std::move(w));
    }
    if (workers.empty()) continue;

    std::vector<pollfd> polls;
    for (const Worker& w : workers) polls.push_back({w.child.fd, POLLIN, 0});
    if (::poll(polls.data(), polls.size(), -1) < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("lost the runs: ") + std::strerror(errno));
    }
    for (size_t k = workers.size(); k-- > 0;) {
      if (polls[k].revents == 0) continue;
      Worker& w = workers[k];
      const bool more = ReadSome(w.child.fd, &w.buffer);
      TakeRecords(&w.buffer, take);
      if (more) continue;
      // The worker is done: whatever it did not report ended with it.
      const int status = WaitChild(w.child.pid);
      const bool clean = WIFEXITED(status) && WEXITSTATUS(status) == 0;
      for (size_t s = w.unit.firstScript; s < w.unit.endScript; ++s) {
        PairResult r;
        r.messages = clean ? "the run left no result" : AbnormalEndText(status);
        take(plan.PairIndex(s, w.unit.day), std::move(r));
      }
      workers.erase(workers.begin() + static_cast<std::ptrdiff_t>(k));
    }
  }
  err << "\n";

  std::string csv = std::string(kBatchHeader) + "\n";
  for (size_t s = 0; s < plan.scripts.size(); ++s)
    for (size_t d = 0; d < plan.days.size(); ++d)
      csv += Row(plan.scripts[s].path.filename().string(), plan.days[d].archive.filename().string(),
                 done[plan.PairIndex(s, d)]);
  if (o.csv) {
    if (std::string e = WriteFileAtomically(*o.csv, csv); !e.empty())
      return fail("cannot write " + o.csv->string() + ": " + e);
  } else {
    out << csv;
    out.flush();
    if (!out) return fail("cannot write the results");
  }
  if (failed > 0) {
    err << "kestrel-sim: " << failed << " of " << total << " runs failed\n";
    return kExitFailed;
  }
  return kExitOk;
}

}  // namespace kestrel::sim
