/*
 * Forks and executes a program, then follows it by polling: Wait, Kill and the destructor all ask
 * Running(), which reaps the ended child and keeps its status for Wait to decode.
 */
#include "tests/support/child_process.h"

#include <sys/wait.h>
#include <unistd.h>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <thread>

namespace kivo::test {

std::string ProgramPath(const std::string& name) {
  return std::string(KIVO_BIN_DIR) + "/" + name;
}

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& args,
                           const std::string& cwd,
                           const std::vector<std::pair<std::string, std::string>>& env) {
  m_pid = ::fork();
  if (m_pid == 0) {
    // _exit skips the exit handlers and stdio buffers that fork copied from the parent.
    if (::chdir(cwd.c_str()) != 0) ::_exit(127);
    for (const auto& [k, v] : env) ::setenv(k.c_str(), v.c_str(), 1);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const auto& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    ::execv(program.c_str(), argv.data());
    ::_exit(127);
  }
}

ChildProcess::~ChildProcess() {
  if (Running()) {
    Kill(SIGKILL);
    // Reaps the killed child, so no zombie stays behind.
    Wait(5000);
  }
}

bool ChildProcess::Running() {
  // Once reaped, the pid may be reused, so it is neither waited for nor signalled again.
  if (m_pid <= 0 || m_reaped) return false;
  const pid_t r = ::waitpid(m_pid, &m_status, WNOHANG);
  if (r == m_pid) m_reaped = true;
  return !m_reaped;
}

int ChildProcess::Wait(int timeoutMs) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
  while (Running()) {
    if (std::chrono::steady_clock::now() > end) return -1000;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Exit code 3 gives 3; death by SIGKILL gives -9.
  if (WIFEXITED(m_status)) return WEXITSTATUS(m_status);
  if (WIFSIGNALED(m_status)) return -WTERMSIG(m_status);
  return -1;
}

void ChildProcess::Kill(int signal) {
  if (Running()) ::kill(m_pid, signal);
}

}  // namespace kivo::test
