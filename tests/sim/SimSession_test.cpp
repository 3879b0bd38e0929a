// The simulator's driver taken a step at a time, as kestrel-snap takes it.
#include "SimSession.h"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "HeadlessTrainer.h"
#include "LoadedDay.h"

namespace kestrel::sim {
namespace {

int32_t At(int h, int m, int s) {
  return h * 3600 + m * 60 + s;
}

class SimSessionSteps : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    day = daygen::LoadGeneratedDay(7, {2013, 5, 6}, daygen::Pattern::Random).release();
  }
  static void TearDownTestSuite() { delete day; }

  // A trainer on the generated day at 32x.
  std::unique_ptr<daygen::HeadlessTrainer> Trainer() {
    auto t = std::make_unique<daygen::HeadlessTrainer>(*day);
    t->engine.SetSpeed(32);
    return t;
  }

  static const TradingDay* day;
};

const TradingDay* SimSessionSteps::day = nullptr;

// Stopping at a few seconds on the way changes nothing: the same deals and
// messages as one run, each step ending with the clock on its second and the
// actions of that second placed.
TEST_F(SimSessionSteps, StepsGiveTheSameDayAsOneRun) {
  ASSERT_NE(day, nullptr);
  const SimScript script = ParseSimScript(
      "09:00:00,market,buy,2\n"
      "09:30:00,market,sell,1\n"
      "09:40:00,cancel,9\n"
      "11:00:00,end\n"
      "11:30:00,market,buy,1\n");
  ASSERT_TRUE(script.errors.empty());

  std::ostringstream wholeErr;
  auto whole = Trainer();
  SimSession one(whole->ctx, whole->time, false, wholeErr);
  const SimReport expected = one.Run(script.actions);

  std::ostringstream err;
  auto stepped = Trainer();
  SimSession steps(stepped->ctx, stepped->time, false, err);
  steps.Open(script.actions);
  const int32_t firstNo = stepped->ctx.trades.nextOrderNo;
  EXPECT_EQ(steps.RunUntil(At(9, 0, 0)), SimStop::Reached);
  EXPECT_EQ(stepped->clock.clockText, "09:00:00");
  EXPECT_EQ(stepped->ctx.trades.nextOrderNo, firstNo + 1) << "the 09:00:00 order is placed";
  EXPECT_EQ(steps.RunUntil(At(9, 30, 0)), SimStop::Reached);
  EXPECT_EQ(stepped->clock.clockText, "09:30:00");
  EXPECT_EQ(stepped->ctx.trades.nextOrderNo, firstNo + 2);
  EXPECT_EQ(steps.SimulatedSecond(), At(9, 30, 0));
  EXPECT_EQ(steps.RunUntil(kNoSecond), SimStop::EndAction);
  EXPECT_EQ(stepped->clock.clockText, "11:00:00");
  const SimReport report = steps.EndDay();
  steps.ReportNotRun(report.endClock);

  EXPECT_EQ(report.endClock, expected.endClock);
  EXPECT_EQ(report.dealExport, expected.dealExport);
  EXPECT_EQ(report.marginText, expected.marginText);
  EXPECT_EQ(err.str(), wholeErr.str());
  EXPECT_EQ(err.str(),
            "kestrel-sim: line 3: no pending order 0009 to cancel\n"
            "kestrel-sim: line 5: 11:30:00 market not run: the day ended at 11:00:00\n");
}

// Without an "end" the replay stops at the last tick; only the actions up to
// the second asked for are reported as not run, under the program's name.
TEST_F(SimSessionSteps, DataEndStopsAndReportsUpToTheSecondAskedFor) {
  ASSERT_NE(day, nullptr);
  const SimScript script = ParseSimScript(
      "13:50:00,market,buy,1\n"
      "13:55:00,market,buy,1\n");
  std::ostringstream err;
  auto t = Trainer();
  SimSession session(t->ctx, t->time, false, err, {}, "kestrel-snap");
  session.Open(script.actions);
  EXPECT_EQ(session.RunUntil(At(13, 50, 0)), SimStop::DataEnded);
  EXPECT_TRUE(t->clock.sessionPaused);
  session.ReportNotRun(t->clock.clockText, At(13, 50, 0));
  EXPECT_EQ(err.str(), "kestrel-snap: line 1: 13:50:00 market not run: the day ended at " +
                           t->clock.clockText + "\n");
  EXPECT_EQ(session.RunUntil(kNoSecond), SimStop::DataEnded) << "a paused day stays stopped";
}

}  // namespace
}  // namespace kestrel::sim
