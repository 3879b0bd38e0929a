/*
 * Two last-resort paths for failures. RunReportingOutOfMemory runs a task and, when the task
 * throws std::bad_alloc, shows a message through the Prompter and returns false instead.
 * InstallTerminateMessage sets a terminate handler that rethrows the pending exception to name its
 * kind on stderr, then aborts.
 */
#include "app/OutOfMemory.h"

#include <cstdio>
#include <cstdlib>
#include <exception>
#include <new>

#include "common/Prompter.h"

namespace kestrel {

namespace {

// Allocates nothing: memory may be what ran out.
[[noreturn]] void SayWhyAndEnd() {
  // Rethrowing is how the handler learns the exception's type; when terminate was reached with no
  // exception pending, the general message is written.
  try {
    if (const std::exception_ptr error = std::current_exception()) std::rethrow_exception(error);
    std::fputs("Kestrel：程式發生未預期的錯誤，必須結束。\n", stderr);
  } catch (const std::bad_alloc&) {
    std::fputs("Kestrel：記憶體不足，程式必須結束。\n", stderr);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Kestrel：程式發生未預期的錯誤（%s），必須結束。\n", e.what());
  } catch (...) {
    std::fputs("Kestrel：程式發生未預期的錯誤，必須結束。\n", stderr);
  }
  std::fflush(stderr);
  std::abort();
}

}  // namespace

// Only std::bad_alloc is caught here; any other exception leaves this call unchanged.
bool RunReportingOutOfMemory(const std::function<bool()>& work, Prompter& prompter) {
  try {
    return work();
  } catch (const std::bad_alloc&) {
    prompter.Message(kOutOfMemory, kCaptionError);
    return false;
  }
}

void InstallTerminateMessage() {
  std::set_terminate(SayWhyAndEnd);
}

}  // namespace kestrel
