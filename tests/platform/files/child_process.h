#pragma once
// POSIX: a child process that a test forks, killed and reaped when the
// object goes, however the test ends, so that no child outlives its test.

#include <signal.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

#include <utility>

class ChildProcess {
 public:
  // Runs `body` in a new child process, which ends when `body` returns.
  template <class Body>
  explicit ChildProcess(Body&& body) : pid_(::fork()) {
    if (pid_ == 0) {
      std::forward<Body>(body)();
      ::_exit(0);
    }
  }
  ~ChildProcess() { kill(); }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  bool started() const { return pid_ > 0; }
  // Kills the child at once (whatever it is doing) and waits until it is gone.
  void kill() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_;
};
