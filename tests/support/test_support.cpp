/*
 * Backs the suites' fixtures: it makes fixed times, polls for conditions, handles files and talks
 * to Unix sockets. TempDir, ScopedCwd and ScopedEnv change process or disk state in their
 * constructors and undo it in their destructors, so nested ones unwind in reverse order. File
 * failures surface in different ways: WriteFile raises a test failure, CopyTree throws, and
 * ReadFile gives an empty string.
 */
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace fs = std::filesystem;

namespace kivo::test {

// std::tm counts years from 1900 and months from 0, so March 2024 is stored as 124 and 2.
std::tm CalendarTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm tm{};
  tm.tm_year = year - 1900;
  tm.tm_mon = month - 1;
  tm.tm_mday = day;
  tm.tm_hour = hour;
  tm.tm_min = minute;
  tm.tm_sec = second;
  return tm;
}

std::tm MorningOf7March2024() {
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mon = 2;
  tm.tm_mday = 7;
  tm.tm_hour = 9;
  tm.tm_min = 5;
  tm.tm_sec = 3;
  tm.tm_wday = 4;
  // Days since 1 January, counted from 0: 31 + 29 (leap year) + 6 = 66.
  tm.tm_yday = 66;
  return tm;
}

int RunTestsReportingSkips() {
  const int result = RUN_ALL_TESTS();
  const int skipped = ::testing::UnitTest::GetInstance()->skipped_test_count();
  // A failure outranks a skip: its own exit code goes back even if other tests were skipped.
  if (result != 0 || skipped == 0) return result;
  std::fprintf(stderr, "%d test(s) skipped\n", skipped);
  return kSkippedExitCode;
}

long PeakKb(int pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  // stol skips the blanks after the six characters of "VmHWM:" and stops before the unit. For a
  // process that is gone the file does not open, so the loop never runs.
  while (std::getline(status, line))
    if (line.rfind("VmHWM:", 0) == 0) return std::stol(line.substr(6));
  return -1;
}

void SleepMs(int ms) {
  std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

bool WaitFor(const std::function<bool()>& done, int timeoutMs) {
  for (int waited = 0; waited < timeoutMs; waited += 50) {
    if (done()) return true;
    SleepMs(50);
  }
  // One last check after the final sleep; with a time-out of 0 it is the only one.
  return done();
}

std::string DataDir() {
  return KIVO_SOURCE_DIR "/data";
}

TempDir::TempDir() {
  std::string tmpl = (fs::temp_directory_path() / "kivo-test-XXXXXX").string();
  // mkdtemp replaces the XXXXXX in place, so tmpl holds the real name only after this call.
  if (!::mkdtemp(tmpl.data())) throw std::runtime_error("mkdtemp failed");
  m_path = tmpl;
}

TempDir::~TempDir() {
  std::error_code ec;
  // Folders a test made read-only must not survive it.
  for (auto it = fs::recursive_directory_iterator(m_path, ec);
       !ec && it != fs::recursive_directory_iterator(); ++it)
    fs::permissions(it->path(), fs::perms::owner_all, fs::perm_options::add, ec);
  // The iterator visits only what lies inside, so the folder itself needs its own call before its
  // entries can be removed.
  fs::permissions(m_path, fs::perms::owner_all, fs::perm_options::add, ec);
  fs::remove_all(m_path, ec);
}

void WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << bytes;
  // ASSERT_TRUE leaves only this function; the calling test runs on.
  ASSERT_TRUE(out.good()) << path;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream s;
  s << in.rdbuf();
  return s.str();
}

bool FileExists(const std::string& path) {
  return fs::exists(path);
}

void CopyTree(const std::string& from, const std::string& to) {
  fs::copy(from, to, fs::copy_options::recursive | fs::copy_options::overwrite_existing);
}

int ConnectUnixSocket(const std::string& path) {
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", path.c_str());
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd >= 0 && ::connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) == 0) return fd;
  if (fd >= 0) ::close(fd);
  return -1;
}

std::string ExchangeOverSocket(const std::string& path, const std::string& bytes, int timeoutSeconds,
                               bool closeWrite) {
  const int fd = ConnectUnixSocket(path);
  if (fd < 0) return "<no connect>";
  (void)!::send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  // Half-closing shows the peer an end of input while its answer can still be read.
  if (closeWrite) ::shutdown(fd, SHUT_WR);
  // The limit applies to each recv separately, not to the whole exchange.
  timeval tv{timeoutSeconds, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  std::string out;
  char buf[64];
  ssize_t n;
  while ((n = ::recv(fd, buf, sizeof buf, 0)) > 0) out.append(buf, n);
  ::close(fd);
  return out;
}

void PrepareWorkingFolder(const std::string& dir) {
  fs::create_directories(dir + "/Skin");
  CopyTree(DataDir() + "/Skin", dir + "/Skin");
}

ScopedCwd::ScopedCwd(const std::string& dir) : m_old(fs::current_path().string()) {
  fs::current_path(dir);
}
ScopedCwd::~ScopedCwd() {
  fs::current_path(m_old);
}

ScopedEnv::ScopedEnv(const char* name, const std::string& value) : m_name(name) {
  const char* old = std::getenv(name);
  // Tells a variable that was unset from one that was empty, so that the destructor unsets only
  // the former.
  m_had = old != nullptr;
  if (old) m_old = old;
  ::setenv(name, value.c_str(), 1);
}

ScopedEnv::~ScopedEnv() {
  if (m_had)
    ::setenv(m_name.c_str(), m_old.c_str(), 1);
  else
    ::unsetenv(m_name.c_str());
}

}  // namespace kivo::test
