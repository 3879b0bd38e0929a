/*
 * Forks workers that report back through a pipe. StartChild forks and runs the work in the child,
 * and the parent drains the read end with ReadSome until it returns false. It then reaps the child
 * with WaitChild and words a bad status with AbnormalEndText. The writes, reads and waits all
 * retry after EINTR.
 */
#include "PipedChild.h"

#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>

namespace kestrel::sim {

bool StartChild(const std::function<bool(int fd)>& work, PipedChild* child, std::string* error) {
  int fds[2];
  if (::pipe(fds) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) {
    ::close(fds[0]);
    const bool done = work(fds[1]);
    ::_exit(done ? 0 : 1);
  }
  ::close(fds[1]);
  // The parent closes its write end before checking the fork result, so once the child exits
  // ReadSome sees the end of input instead of blocking.
  if (pid < 0) {
    *error = std::strerror(errno);
    ::close(fds[0]);
    return false;
  }
  child->pid = pid;
  child->fd = fds[0];
  return true;
}

bool WriteAll(int fd, std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t n = ::write(fd, bytes.data(), bytes.size());
    if (n < 0 && errno == EINTR) continue;
    // A write of zero bytes counts as a refusal, which keeps the loop from spinning forever.
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<size_t>(n));
  }
  return true;
}

bool ReadSome(int& fd, std::string* into) {
  char buffer[65536];
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n > 0) {
      into->append(buffer, static_cast<size_t>(n));
      return true;
    }
    ::close(fd);
    fd = -1;
    return false;
  }
}

int WaitChild(pid_t pid) {
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    // An error other than EINTR returns an exit status of 127, which AbnormalEndText then reports
    // as "status 127".
    if (errno != EINTR) return W_EXITCODE(127, 0);
  }
  return status;
}

std::string AbnormalEndText(int status) {
  if (WIFSIGNALED(status))
    return "the run ended abnormally (signal " + std::to_string(WTERMSIG(status)) + ")";
  return "the run ended abnormally (status " + std::to_string(WEXITSTATUS(status)) + ")";
}

}  // namespace kestrel::sim
