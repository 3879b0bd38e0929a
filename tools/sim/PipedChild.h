#pragma once

#include <sys/types.h>

#include <functional>
#include <string>
#include <string_view>

namespace kestrel::sim {

// A child process forked to do one piece of work and the read end of the pipe
// on which it hands its results back.
struct PipedChild {
  pid_t pid = -1;
  int fd = -1;
};

// Forks a child that runs `work` with the write end of a pipe and ends with
// status 0 when it returns true, 1 otherwise, without running the parent's
// destructors. Both standard streams are flushed first so the child repeats
// nothing. False and an error text when no child could be started.
bool StartChild(const std::function<bool(int fd)>& work, PipedChild* child, std::string* error);

// Writes all of `bytes`; false when the pipe or file refuses them.
bool WriteAll(int fd, std::string_view bytes);

// Reads what is there up to the end or a full buffer; false at the end of the
// input (or on an error), after which the descriptor is closed.
bool ReadSome(int& fd, std::string* into);

// Waits for the child to end; its wait status.
int WaitChild(pid_t pid);

// What an abnormal end of a run says: the signal, or the exit status.
std::string AbnormalEndText(int waitStatus);

}  // namespace kestrel::sim
