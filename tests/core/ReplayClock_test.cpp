/*
 * Checks the replay clock's rules and the command rules built on them. FormatClock turns simulated
 * milliseconds into clock text counted from 08:45:00, and RefreshClockText remakes that text once
 * per simulated second. ReAnchor moves the heartbeat origin so replay continues from the latest
 * batch, and the speed helpers walk a ring of speeds. The command tests feed SessionView states to
 * ReplayCommandState and SpeedMenuItems and check each command's enabled and checked flags.
 */
#include "replay/ReplayClock.h"

#include <gtest/gtest.h>

#include "replay/ReplayCommands.h"

namespace kestrel {
namespace {

TEST(ReplayClock, FormatClockFromSimulatedTime) {
  struct Case {
    int64_t simulatedMs;
    const char* text;
  };
  // Whole seconds are added to 08:45:00, which is 31,500 s, and milliseconds are dropped. For
  // example, 17,100,000 ms is 17,100 s, and 31,500 + 17,100 = 48,600 s, which reads 13:30:00.
  // 0xFFFFFFFF times 32 ms is 137,438,953 whole seconds; adding 31,500 gives 38186 h 14 min 13 s.
  const Case cases[] = {
      {0, "08:45:00"},
      {999, "08:45:00"},
      {1000LL * 32, "08:45:32"},  // 1000 real ms at 32x
      {17'100'000, "13:30:00"},
      {18'000'000, "13:45:00"},
      // Two-digit hours end at 99; a third digit widens the text.
      {(100LL * 3600 - 31'500 - 1) * 1000, "99:59:59"},
      {(100LL * 3600 - 31'500) * 1000, "100:00:00"},
      // Far beyond a day: still the plain arithmetic, never a wrap into the day.
      {int64_t{0xFFFFFFFFu} * 32, "38186:14:13"},
  };
  ReplayClock clock;
  // The clock text is fixed until a session runs, as the next test shows, so this flag is needed
  // to reach the arithmetic.
  clock.sessionRunning = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.simulatedMs);
    EXPECT_EQ(FormatClock(clock, c.simulatedMs), c.text);
  }
}

TEST(ReplayClock, FormatClockBeforeAnySession) {
  ReplayClock clock;
  // Before any session the clock reads 08:40:00, whatever time is passed.
  EXPECT_EQ(FormatClock(clock, 0), "08:40:00");
  EXPECT_EQ(FormatClock(clock, 5'000'000), "08:40:00");
}

// The heartbeat makes the text once per simulated second; a text written by
// anything else (a rewind) is replaced at the next heartbeat even within the
// second the heartbeat saw last.
TEST(ReplayClock, ClockTextIsMadeOncePerSecond) {
  ReplayClock clock;
  clock.sessionRunning = true;
  // The return value tells whether clockText changed. 1,000 ms is the first whole second past
  // 08:45:00.
  EXPECT_TRUE(RefreshClockText(clock, 1'000));
  EXPECT_EQ(clock.clockText, "08:45:01");
  // 1,999 ms is still second 1, so nothing new is made.
  EXPECT_FALSE(RefreshClockText(clock, 1'999));
  EXPECT_TRUE(RefreshClockText(clock, 2'000));
  EXPECT_EQ(clock.clockText, "08:45:02");

  clock.clockText = "09:00:00";
  // Clearing clockTextKnown forces the next heartbeat to rebuild the text even within the second
  // it saw last, so the text written here is overwritten.
  clock.clockTextKnown = false;
  EXPECT_TRUE(RefreshClockText(clock, 2'500));
  EXPECT_EQ(clock.clockText, "08:45:02");
  clock.clockTextKnown = false;
  EXPECT_FALSE(RefreshClockText(clock, 2'600));  // made again, but the same
}

TEST(ReplayClock, ReAnchorContinuesFromTheLatestBatch) {
  struct Case {
    int32_t speed;
    int32_t lastBatchOffset;
    uint32_t now;
    uint32_t heartbeatStart;
  };
  // heartbeatStart becomes now minus offset / speed, using integer division. At 8x, 900,000 / 8 =
  // 112,500, and 1,000,000 − 112,500 = 887,500. At 32x, 900,010 / 32 = 28,125. With now = 100, 100
  // − 900,000 wraps modulo 2^32 to 0xFFF244C4. A negative offset counts as zero, so the origin is
  // now itself.
  const Case cases[] = {
      {1, 900'000, 1'000'000, 100'000},
      {8, 900'000, 1'000'000, 887'500},
      {32, 900'010, 1'000'000, 971'875},  // integer division of the offset
      // Near the wrap of the platform clock the origin wraps with it.
      {1, 900'000, 100, 0xFFF244C4u},
      // A batch before 08:45 never puts the origin into the future.
      {1, -5'000, 1'000, 1'000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lastBatchOffset);
    ReplayClock clock;
    clock.speed = c.speed;
    clock.lastBatchOffset = c.lastBatchOffset;
    ReAnchor(clock, c.now);
    EXPECT_EQ(clock.heartbeatStart, c.heartbeatStart);
    // Real time since the origin, times the speed, gives back the offset rounded down to a
    // multiple of the speed. Because the subtraction is done in uint32_t, this also holds across
    // the wrap.
    EXPECT_EQ(static_cast<uint32_t>(c.now - clock.heartbeatStart) * static_cast<uint32_t>(c.speed),
              static_cast<uint32_t>(std::max(c.lastBatchOffset, 0) / c.speed * c.speed));
  }
}

TEST(ReplayClock, SpeedRing) {
  struct Case {
    int32_t speed, faster, slower;
  };
  // The ring is 1, 2, 4, 8, 16, 32, and it wraps at both ends.
  const Case cases[] = {
      {1, 2, 32},
      {2, 4, 1},
      {4, 8, 2},
      {8, 16, 4},
      {16, 32, 8},
      {32, 1, 16},
      // Automatically lowered speeds are outside the ring: nothing happens.
      {30, 30, 30},
      {18, 18, 18},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(FasterSpeed(c.speed), c.faster);
    EXPECT_EQ(SlowerSpeed(c.speed), c.slower);
    // A speed is in the ring exactly when FasterSpeed moves it.
    EXPECT_EQ(IsRingSpeed(c.speed), c.faster != c.speed);
  }
}

// The states of the session life cycle, as the rules see them.
SessionView Loaded() {
  // Loaded means a day is loaded and the user is logged in; each later state builds on the one
  // before it.
  SessionView v;
  v.dayLoaded = true;
  v.loggedIn = true;
  return v;
}
SessionView Running() {
  SessionView v = Loaded();
  v.sessionRunning = true;
  return v;
}
SessionView Paused() {
  SessionView v = Running();
  v.sessionPaused = true;
  return v;
}
SessionView Student(SessionView v) {
  v.studentMode = true;
  return v;
}
SessionView Fast() {
  SessionView v = Running();
  v.fastPlaybackRunning = true;
  return v;
}
SessionView AtSpeed(SessionView v, int32_t speed, bool smooth = false) {
  v.speed = speed;
  v.smoothMode = smooth;
  return v;
}

TEST(ReplayCommands, SessionCommandsFollowTheLifeCycle) {
  struct Case {
    const char* name;
    SessionView view;
    // open, pause, resume, end, toggle, fast playback, rewind, open file
    bool enabled[8];
  };
  // Each row lists the flags in the order of ids below. A loaded student may only start fast
  // playback, and a running student may pause and toggle but not end or rewind. During fast
  // playback all eight are greyed.
  const Case cases[] = {
      {"no day", SessionView{}, {false, false, false, false, false, false, false, false}},
      {"loaded", Loaded(), {true, false, false, false, false, true, false, true}},
      {"running", Running(), {false, true, false, true, true, false, true, false}},
      {"paused", Paused(), {false, false, true, true, true, false, true, false}},
      {"student loaded",
       Student(Loaded()),
       {false, false, false, false, false, true, false, false}},
      {"student running",
       Student(Running()),
       {false, true, false, false, true, false, false, false}},
      {"fast playback", Fast(), {false, false, false, false, false, false, false, false}},
  };
  const int32_t ids[] = {kCmdOpenSession,   kCmdPauseSession, kCmdResumeSession, kCmdEndSession,
                         kCmdToggleSession, kCmdFastPlayback, kCmdTimeRewind,    kCmdOpenFile};
  for (const Case& c : cases) {
    for (size_t i = 0; i < std::size(ids); ++i) {
      SCOPED_TRACE(std::string(c.name) + " / " + std::to_string(ids[i]));
      // Every one of these ids is known to the rules, so a state always comes back, and none of
      // them is ever checked.
      const auto state = ReplayCommandState(ids[i], c.view);
      ASSERT_TRUE(state.has_value());
      EXPECT_EQ(state->enabled, c.enabled[i]);
      EXPECT_FALSE(state->checked);
    }
  }
}

TEST(ReplayCommands, SpeedAndModeCommands) {
  struct Case {
    const char* name;
    int32_t id;
    SessionView view;
    CommandState expected;
  };
  // CommandState is enabled, then checked. The 32x item is also checked at speeds outside the
  // ring, such as 30 or 18. For a student, 16x and 32x are greyed, and 8x stays unchecked even at
  // speed 8. Smooth mode is allowed only at speed 1.
  const Case cases[] = {
      {"1x checked at 1", kCmdSpeed1, AtSpeed(Running(), 1), {true, true}},
      {"2x at 1", kCmdSpeed2, AtSpeed(Running(), 1), {true, false}},
      {"4x checked", kCmdSpeed4, AtSpeed(Running(), 4), {true, true}},
      {"8x checked", kCmdSpeed8, AtSpeed(Running(), 8), {true, true}},
      {"8x not checked for a student", kCmdSpeed8, Student(AtSpeed(Running(), 8)), {true, false}},
      {"16x checked", kCmdSpeed16, AtSpeed(Running(), 16), {true, true}},
      {"16x greyed for a student", kCmdSpeed16, Student(AtSpeed(Running(), 16)), {false, false}},
      {"32x checked at 32", kCmdSpeed32, AtSpeed(Running(), 32), {true, true}},
      {"32x checked after slowing to 30", kCmdSpeed32, AtSpeed(Running(), 30), {true, true}},
      {"32x checked at 18", kCmdSpeed32, AtSpeed(Running(), 18), {true, true}},
      {"32x not checked at 16", kCmdSpeed32, AtSpeed(Running(), 16), {true, false}},
      {"16x not checked at 30", kCmdSpeed16, AtSpeed(Running(), 30), {true, false}},
      {"32x greyed for a student", kCmdSpeed32, Student(AtSpeed(Running(), 32)), {false, false}},
      {"smooth at normal speed", kCmdSmoothMode, AtSpeed(Loaded(), 1, true), {true, true}},
      {"smooth refused above normal", kCmdSmoothMode, AtSpeed(Loaded(), 2), {false, false}},
      {"normal mode checked", kCmdNormalMode, AtSpeed(Loaded(), 2), {true, true}},
      {"normal mode in smooth mode", kCmdNormalMode, AtSpeed(Loaded(), 1, true), {true, false}},
      {"faster during fast playback", kCmdSpeedUp, Fast(), {true, false}},
      {"slower", kCmdSlowDown, Student(Running()), {true, false}},
      {"speed drop-down", kCmdSpeedMenu, SessionView{}, {true, false}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(ReplayCommandState(c.id, c.view), c.expected);
  }
}

TEST(ReplayCommands, ScrollModeOnlyWithoutASession) {
  SessionView view = Loaded();
  // scrollType 1 is bottom-up, so only that item is checked.
  view.scrollType = 1;
  EXPECT_EQ(ReplayCommandState(kCmdScrollBottomUp, view), (CommandState{true, true}));
  EXPECT_EQ(ReplayCommandState(kCmdScrollTopDown, view), (CommandState{true, false}));
  // Once a session runs, both scroll items are greyed but the check mark stays.
  view.sessionRunning = true;
  EXPECT_EQ(ReplayCommandState(kCmdScrollBottomUp, view), (CommandState{false, true}));
  EXPECT_EQ(ReplayCommandState(kCmdScrollTopDown, view), (CommandState{false, false}));
  // An id the rules do not know gives no state at all.
  EXPECT_FALSE(ReplayCommandState(32999, view).has_value());
}

TEST(ReplayCommands, SpeedDropDown) {
  auto checkedText = [](const std::vector<SpeedMenuItem>& items) {
    std::string text;
    for (const auto& i : items)
      if (i.checked) text += i.text;
    return text;
  };
  EXPECT_EQ(checkedText(SpeedMenuItems(AtSpeed(Running(), 4))), "四倍速度");
  // At 22, which is outside the ring, the 32x entry is the checked one, as with the command state.
  EXPECT_EQ(checkedText(SpeedMenuItems(AtSpeed(Running(), 22))), "32倍速度");

  // A student's menu has seven entries; 16x, 32x and the rewind entry are greyed.
  const auto student = SpeedMenuItems(Student(AtSpeed(Running(), 8)));
  ASSERT_EQ(student.size(), 7u);
  EXPECT_STREQ(student[6].text, "時間回溯(&R)");
  for (const auto& item : student)
    EXPECT_EQ(item.enabled,
              item.id != kCmdSpeed16 && item.id != kCmdSpeed32 && item.id != kCmdTimeRewind)
        << item.text;
  // The seventh entry follows the rewind rule from the life cycle: greyed while only loaded,
  // enabled again once a session exists, even when paused.
  EXPECT_FALSE(SpeedMenuItems(Loaded())[6].enabled);  // no session
  EXPECT_TRUE(SpeedMenuItems(Paused())[6].enabled);
}

}  // namespace
}  // namespace kestrel
