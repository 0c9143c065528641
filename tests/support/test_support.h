#pragma once
// Shared helpers of the test suites: temporary folders, files, working
// folder and environment changes that undo themselves.

#include <ctime>
#include <functional>
#include <string>

namespace kivo::test {

// What a test program returns when some tests were skipped and none failed:
// every suite's SKIP_RETURN_CODE, so that CTest reports it as skipped.
constexpr int kSkippedExitCode = 77;
// RUN_ALL_TESTS(), with kSkippedExitCode for a run that skipped tests.
int RunTestsReportingSkips();

// Thursday 7 March 2024, 09:05:03: a fixed time for drawing and formatting.
std::tm MorningOf7March2024();
// A broken-down local time of those fields (month 1..12); the rest zero.
std::tm CalendarTime(int year, int month, int day, int hour, int minute, int second = 0);

// Polls done() (without running any event loop) until it holds or the
// time-out passes; returns done().
bool WaitFor(const std::function<bool()>& done, int timeoutMs = 8000);
void SleepMs(int ms);
// Peak resident memory of a running process, in kilobytes (-1 when unknown).
long PeakKb(int pid);
// More than any of our programs takes at its peak, however it was built: the
// address sanitizer's shadow memory and quarantine take several times more.
#if defined(__SANITIZE_ADDRESS__)
constexpr long kProgramPeakLimitKb = 1200 * 1024;
#else
constexpr long kProgramPeakLimitKb = 300 * 1024;
#endif

// Source tree's shipped data (themes and the like).
std::string DataDir();

class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& path() const { return m_path; }
  std::string operator/(const std::string& name) const { return m_path + "/" + name; }

 private:
  std::string m_path;
};

void WriteFile(const std::string& path, const std::string& bytes);
std::string ReadFile(const std::string& path);
bool FileExists(const std::string& path);
// Copies a file or a folder tree.
void CopyTree(const std::string& from, const std::string& to);

// A stream connection to a Unix-domain socket (the caller closes it); -1
// when nothing listens there.
int ConnectUnixSocket(const std::string& path);
// Connects, sends raw bytes (and ends the sending side when closeWrite) and
// returns everything answered until close or the time-out; "<no connect>"
// when nothing listens there.
std::string ExchangeOverSocket(const std::string& path, const std::string& bytes, int timeoutSeconds = 5,
                               bool closeWrite = false);

// A working folder with the shipped themes, as the programs expect it.
void PrepareWorkingFolder(const std::string& dir);

class ScopedCwd {
 public:
  explicit ScopedCwd(const std::string& dir);
  ~ScopedCwd();

 private:
  std::string m_old;
};

class ScopedEnv {
 public:
  ScopedEnv(const char* name, const std::string& value);
  ~ScopedEnv();

 private:
  std::string m_name;
  bool m_had;
  std::string m_old;
};

}  // namespace kivo::test
