#include "platform/endpoint.h"

#include "platform/unique_fd.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#include <atomic>
#include <filesystem>
#include <thread>

using namespace kivo::platform;
using namespace kivo::test;

namespace {

class EndpointTest : public ::testing::Test {
 protected:
  TempDir runtime;
  ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};
  std::vector<int> codes;
  std::mutex mutex;

  bool StartServer(ClockEndpoint& ep) {
    // Stands in for the GUI thread: each handler runs on a thread of its own.
    return ep.Start(
        [this](int code) {
          std::lock_guard<std::mutex> lock(mutex);
          codes.push_back(code);
        },
        [](std::function<void()> fn) { std::thread(std::move(fn)).detach(); });
  }
};

std::string Exchange(const std::string& bytes, bool closeWrite = false) {
  return ExchangeOverSocket(ClockEndpointPath(), bytes, 5, closeWrite);
}

}  // namespace

TEST_F(EndpointTest, ResultLinesReachTheHandlerAndAreAcknowledged) {
  EXPECT_FALSE(ClockIsRunning());
  EXPECT_EQ(SendResultToClock(1127, 1000), SendResult::NoClock);
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  EXPECT_EQ(ClockEndpointPath(), runtime.path() + "/KivoClock/clock.sock");
  struct stat st;
  ASSERT_EQ(::stat((runtime.path() + "/KivoClock").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(ClockIsRunning());
  EXPECT_EQ(SendResultToClock(1127), SendResult::Ok);
  EXPECT_EQ(SendResultToClock(1125), SendResult::Ok);
  EXPECT_EQ(Exchange("1124 42\n"), "OK\n");
  std::lock_guard<std::mutex> lock(mutex);
  EXPECT_EQ(codes, (std::vector<int>{1127, 1125, 42}));
}

TEST_F(EndpointTest, AnythingElseIsAnsweredErrAndIgnored) {
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  const char* junk[] = {"1124\n",   "1124 \n",     "1124 abc\n",         "1124 1127 x\n",
                        "hello\n",  "1125 1127\n", "1124 99999999999\n", "\n",
                        "1124 +5\n"};
  for (const char* line : junk) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Exchange(line), "ERR\n");
  }
  EXPECT_EQ(Exchange(std::string(5000, 'x') + "\n"), "ERR\n") << "overlong line";
  EXPECT_EQ(Exchange("1124 1127", true), "ERR\n") << "no line end before close";
  EXPECT_TRUE(codes.empty());
  // A flood of connections from the same user leaves it working.
  std::vector<std::thread> flood;
  std::atomic<int> errs{0};
  for (int i = 0; i < 40; ++i) flood.emplace_back([&] { errs += Exchange("junk\n") == "ERR\n"; });
  for (auto& t : flood) t.join();
  EXPECT_EQ(errs.load(), 40);
  EXPECT_EQ(SendResultToClock(1126), SendResult::Ok);
}

TEST_F(EndpointTest, ShowIsServedOnlyWithItsHandlerAndOnlyInItsExactForm) {
  std::atomic<int> shows{0};
  const struct {
    const char* name;
    bool withHandler;
    const char* line;
    const char* answer;
    int showsAfter;
  } rows[] = {
      {"no handler", false, "SHOW\n", "ERR\n", 0},
      {"handled", true, "SHOW\n", "OK\n", 1},
      {"lower case", true, "show\n", "ERR\n", 1},
      {"argument", true, "SHOW 1\n", "ERR\n", 1},
      {"blank after", true, "SHOW \n", "ERR\n", 1},
      {"result line still works", true, "1124 1125\n", "OK\n", 1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    ClockEndpoint ep;
    if (row.withHandler) ep.OnShow([&] { ++shows; });
    ASSERT_TRUE(StartServer(ep));
    EXPECT_EQ(Exchange(row.line), row.answer);
    EXPECT_EQ(shows.load(), row.showsAfter);
  }
  {
    ClockEndpoint ep;
    ep.OnShow([&] { ++shows; });
    ASSERT_TRUE(StartServer(ep));
    EXPECT_TRUE(AskClockToShow());
    EXPECT_EQ(shows.load(), 2);
  }
  EXPECT_FALSE(AskClockToShow(1000)) << "no clock";
}

TEST_F(EndpointTest, SocketOfADeadClockIsReplaced) {
  std::filesystem::create_directories(runtime.path() + "/KivoClock");
  ::chmod((runtime.path() + "/KivoClock").c_str(), 0700);
  {
    // A clock killed outright leaves its socket file behind.
    sockaddr_un addr{};
    addr.sun_family = AF_UNIX;
    std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", ClockEndpointPath().c_str());
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  EXPECT_FALSE(ClockIsRunning());
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  EXPECT_EQ(SendResultToClock(1127), SendResult::Ok);
  ep.Stop();
  EXPECT_FALSE(ClockIsRunning());
  EXPECT_FALSE(std::filesystem::exists(ClockEndpointPath()));
}

TEST_F(EndpointTest, UnsafeFolderIsRefused) {
  TempDir elsewhere;
  std::filesystem::create_directory_symlink(elsewhere.path(), runtime.path() + "/KivoClock");
  ClockEndpoint ep;
  EXPECT_FALSE(StartServer(ep));
  EXPECT_FALSE(std::filesystem::exists(elsewhere.path() + "/clock.sock"));
}

TEST_F(EndpointTest, PeerOfAnotherUserIsRefused) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  // Let the other user reach the socket at all, so the credential check is what refuses.
  ::chmod((runtime.path()).c_str(), 0755);
  ::chmod((runtime.path() + "/KivoClock").c_str(), 0755);
  ::chmod(ClockEndpointPath().c_str(), 0777);
  const pid_t child = ::fork();
  if (child == 0) {
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    const std::string answer = Exchange("1124 1127\n");
    ::_exit(answer == "<no connect>" ? 2 : answer.empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user got an answer";
  EXPECT_TRUE(codes.empty());
}
