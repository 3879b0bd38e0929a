#pragma once

#include <functional>

namespace kestrel {

class Prompter;

inline constexpr const char* kOutOfMemory = "記憶體不足，這項操作未能完成。";

// Runs `work`; when memory runs out inside it, shows kOutOfMemory (caption
// "錯誤") and returns false instead of letting the failure end the program.
bool RunReportingOutOfMemory(const std::function<bool()>& work, Prompter& prompter);

// Makes an exception that nothing catches, on any thread, write what it was to
// the standard error stream before the program ends, instead of a bare abort.
void InstallTerminateMessage();

}  // namespace kestrel
