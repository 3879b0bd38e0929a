#include "BatchRun.h"

#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <vector>

#include "ExitStatus.h"
#include "SimWorkspace.h"
#include "Simulator.h"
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

// What one pair came to; a child process hands it over in a file.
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
  return std::to_string(s.net) + "," + std::to_string(s.lotsTraded) + "," + s.WinRateText() +
         "," + std::to_string(s.cost) + "," + std::to_string(s.balanceShown);
}

PairResult RunPair(const SimOptions& batch, const std::string& script, const BatchDay& day) {
  SimOptions one = batch;
  one.batchScripts.reset();
  one.batchDays.reset();
  one.csv.reset();
  one.jobs = 1;
  one.archive = day.archive;
  one.book = day.book;
  one.orders = script;
  std::ostringstream err;
  SimReport report;
  PairResult result;
  result.ok = SimulateDay(one, &report, err) == kExitOk;
  if (result.ok) result.figures = Figures(report.stats);
  result.messages = err.str();
  return result;
}

// The file a child leaves: "ok" or "failed", the figures, then the messages.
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

std::string WaitText(int status) {
  if (WIFSIGNALED(status))
    return "the run ended abnormally (signal " + std::to_string(WTERMSIG(status)) + ")";
  return "the run ended abnormally (status " + std::to_string(WEXITSTATUS(status)) + ")";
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
  std::vector<fs::path> scripts, dayFiles;
  if (std::string e = SortedFiles(*o.batchScripts, &scripts); !e.empty()) return fail(e);
  if (std::string e = SortedFiles(*o.batchDays, &dayFiles); !e.empty()) return fail(e);
  const std::vector<BatchDay> days = DaysOf(dayFiles);
  if (scripts.empty()) return fail("no order scripts in " + o.batchScripts->string());
  if (days.empty())
    return fail("no day archives (TICK_YYYY_MM_DD.zip) in " + o.batchDays->string());

  std::string error;
  const std::unique_ptr<SimWorkspace> results = SimWorkspace::Create(&error, "kestrel-sim");
  if (!results) return fail(error);

  const size_t total = scripts.size() * days.size();
  std::vector<PairResult> done(total);
  const auto resultFile = [&](size_t i) { return results->Root() / (std::to_string(i) + ".txt"); };
  std::map<pid_t, size_t> running;
  size_t next = 0, finished = 0, failed = 0;
  const auto progress = [&] {
    err << "\rkestrel-sim: " << finished << "/" << total << " runs, " << failed << " failed"
        << std::flush;
  };
  progress();
  while (finished < total) {
    while (running.size() < static_cast<size_t>(o.jobs) && next < total) {
      const size_t i = next++;
      out.flush();
      err.flush();
      std::cout.flush();
      const pid_t pid = ::fork();
      if (pid == 0) {
        const PairResult r = RunPair(o, scripts[i / days.size()].string(), days[i % days.size()]);
        const bool written = WriteFileAtomically(resultFile(i), Encode(r)).empty();
        ::_exit(written ? 0 : 1);
      }
      if (pid < 0) {
        done[i].messages = std::string("cannot start a run: ") + std::strerror(errno);
        ++finished;
        ++failed;
        continue;
      }
      running[pid] = i;
    }
    if (running.empty()) continue;
    int status = 0;
    const pid_t pid = ::waitpid(-1, &status, 0);
    if (pid < 0) {
      if (errno == EINTR) continue;
      return fail(std::string("lost the runs: ") + std::strerror(errno));
    }
    const auto it = running.find(pid);
    if (it == running.end()) continue;
    const size_t i = it->second;
    running.erase(it);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) {
      done[i] = Decode(ReadWholeFile(resultFile(i)));
    } else {
      done[i].messages = WaitText(status);
    }
    if (!done[i].ok) ++failed;
    ++finished;
    progress();
  }
  err << "\n";

  std::string csv = std::string(kBatchHeader) + "\n";
  for (size_t i = 0; i < total; ++i)
    csv += Row(scripts[i / days.size()].filename().string(),
               days[i % days.size()].archive.filename().string(), done[i]);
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
