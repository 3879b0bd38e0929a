// The instructor monitor's refresh on the user-interface thread with a class
// of 200 students: the table takes the class reply, the list model follows it
// row by row, and the list repaints (offscreen, the window at its own size).
// Three kinds of refresh: every student's figures change in place; the sort by
// result reorders the whole class each time; a few students leave and join.
// Prints p50, p99 and max in milliseconds, of wall time (what the user waits
// for on a busy machine) and of the thread's CPU time; asserts nothing.
#include <QApplication>
#include <QTableView>

#include <time.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "classroom/ClassTable.h"
#include "common/Clock.h"
#include "common/Prompter.h"
#include "online/CDlgMaster.h"
#include "online/ScriptedFetcher.h"

namespace {

using namespace kestrel;

constexpr int kStudents = 200;
constexpr int kRefreshes = 400;

double Percentile(std::vector<double> v, double p) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  return v[static_cast<size_t>(p * static_cast<double>(v.size() - 1))];
}

struct Student {
  std::string account;
  int lots = 0;
  int result = 0;
};

std::vector<ClassRecord> Records(const std::vector<Student>& students) {
  std::vector<ClassRecord> records;
  records.reserve(students.size());
  for (const Student& s : students)
    records.push_back(
        {s.account, "3", "2013/05/07", std::to_string(s.lots), std::to_string(s.result)});
  return records;
}

double CpuMs() {
  timespec ts{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &ts);
  return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) * 1e-6;
}

double WallMs() {
  return std::chrono::duration<double, std::milli>(
             std::chrono::steady_clock::now().time_since_epoch())
      .count();
}

void Print(const char* what, const std::vector<double>& ms) {
  std::printf("  %-34s p50 %6.3f ms, p99 %6.3f ms, max %6.3f ms\n", what, Percentile(ms, 0.5),
              Percentile(ms, 0.99), Percentile(ms, 1));
}

void Run(const char* name, CDlgMaster& monitor,
         const std::function<std::vector<ClassRecord>(int)>& reply) {
  // A few refreshes first, so that glyph and layout caches are warm.
  for (int i = 0; i < 20; ++i) {
    monitor.ShowClass(reply(-1));
    QApplication::processEvents();
    monitor.List().viewport()->repaint();
  }
  std::vector<double> wall, cpu, model;
  for (int i = 0; i < kRefreshes; ++i) {
    const std::vector<ClassRecord> records = reply(i);
    const double w0 = WallMs(), c0 = CpuMs();
    monitor.ShowClass(records);
    const double c1 = CpuMs();
    QApplication::processEvents();  // the view's delayed layout
    monitor.List().viewport()->repaint();
    wall.push_back(WallMs() - w0);
    cpu.push_back(CpuMs() - c0);
    model.push_back(c1 - c0);
  }
  std::printf("%s: %d refreshes of %d students\n", name, kRefreshes, kStudents);
  Print("whole refresh, wall time", wall);
  Print("whole refresh, thread CPU time", cpu);
  Print("of it the table and model, CPU", model);
}

}  // namespace

int main(int argc, char** argv) {
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);

  ScriptedFetcher unused;
  ScriptedPrompter prompter;
  ManualClock clock;
  RecordingSleeper waits(&clock);
  AccountState teacher;
  teacher.userId = "teacher";
  teacher.rights = "4";
  MonitorSeams seams;
  seams.fetcher = &unused;
  seams.clock = &clock;
  seams.waits = &waits;
  seams.prompter = &prompter;
  MonitorEnvironment env{{"http://p", "http://s", "http://m"}, teacher, unused, {}, {}, {}};
  CDlgMaster monitor(std::move(env), seams);  // its thread is never started
  monitor.show();
  QApplication::processEvents();

  std::mt19937 random(7);
  std::vector<Student> students;
  for (int i = 0; i < kStudents; ++i) students.push_back({"student" + std::to_string(1000 + i)});
  auto trade = [&] {
    for (Student& s : students) {
      s.lots += static_cast<int>(random() % 3);
      s.result += static_cast<int>(random() % 2001) - 1000;
    }
  };

  Run("figures change in place", monitor, [&](int) {
    trade();
    return Records(students);
  });
  Run("sorted by result (the class reorders)", monitor, [&](int) {
    trade();
    std::vector<Student> sorted = students;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const Student& a, const Student& b) { return a.result > b.result; });
    return Records(sorted);
  });
  Run("five leave and five join", monitor, [&](int i) {
    trade();
    std::vector<Student> present;
    for (int k = 0; k < kStudents; ++k)
      if (i < 0 || (k + i) % 40 != 0) present.push_back(students[static_cast<size_t>(k)]);
    return Records(present);
  });
  return 0;
}
