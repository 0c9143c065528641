#pragma once
// Starts a program of ours as a separate process, as a user would, in a
// chosen working folder with extra environment variables.

#include <string>
#include <utility>
#include <vector>

namespace kivo::test {

class ChildProcess {
 public:
  ChildProcess(const std::string& program, const std::vector<std::string>& args, const std::string& cwd,
               const std::vector<std::pair<std::string, std::string>>& env = {});
  ~ChildProcess();  // kills a process still running
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  int pid() const { return m_pid; }
  bool Running();
  // Waits for the end; the exit code, or -signal, or -1000 on time-out.
  int Wait(int timeoutMs);
  void Kill(int signal);

 private:
  int m_pid = -1;
  bool m_reaped = false;
  int m_status = 0;
};

// A program built beside the tests (KivoClock, ...).
std::string ProgramPath(const std::string& name);

}  // namespace kivo::test
