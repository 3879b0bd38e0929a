/*
 * Checks two kinds of failure handling. RunReportingOutOfMemory passes a callable's true through
 * silently, but on std::bad_alloc it returns false after showing exactly one kOutOfMemory message
 * under kCaptionError. Once InstallTerminateMessage has run, an exception escaping a worker thread
 * ends the process with text naming it, including what() for other errors.
 */
#include "app/OutOfMemory.h"

#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <thread>

#include "common/Prompter.h"

namespace kestrel {
namespace {

TEST(OutOfMemory, AFailedAllocationIsShownAndTheWorkGivenUp) {
  ScriptedPrompter prompter;
  EXPECT_TRUE(RunReportingOutOfMemory([] { return true; }, prompter));
  EXPECT_TRUE(prompter.shown.empty());

  EXPECT_FALSE(RunReportingOutOfMemory([]() -> bool { throw std::bad_alloc(); }, prompter));
  ASSERT_EQ(prompter.shown.size(), 1u);
  EXPECT_EQ(prompter.shown[0].text, kOutOfMemory);
  EXPECT_EQ(prompter.shown[0].caption, kCaptionError);
}

TEST(OutOfMemoryDeathTest, WhatNothingCatchesIsNamedBeforeTheEnd) {
  // The dying child starts a thread, so the death test re-runs the binary instead of forking it.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  struct Case {
    const char* name;
    void (*raise)();
    const char* said;
  };
  const Case cases[] = {
      {"memory on a worker thread", [] { throw std::bad_alloc(); }, "記憶體不足"},
      {"another error", [] { throw std::runtime_error("disk gone"); }, "未預期的錯誤（disk gone）"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_DEATH(
        {
          InstallTerminateMessage();
          std::thread(c.raise).join();
        },
        c.said);
  }
}

}  // namespace
}  // namespace kestrel
