/*
 * Runs the clock's endpoint and its client calls against each other over a Unix socket in a
 * temporary runtime directory. Lines go in through the client functions or as raw bytes, and the
 * tests compare the answers with the codes that the handler stored. The handler runs on detached
 * threads, so the stored codes are shared under a mutex. Other tests put a leftover socket file, a
 * symlink, a mute listener or another user's server where the clock would be. The two tests that
 * act as another user are skipped unless run as root.
 */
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
#include <chrono>
#include <csignal>
#include <filesystem>
#include <functional>
#include <thread>

using namespace kivo::platform;
using namespace kivo::test;

namespace {

// The members depend on their order: env takes its value from runtime, and is destroyed before it.
// With XDG_RUNTIME_DIR pointing there, ClockEndpointPath() falls inside the temporary directory.
class EndpointTest : public ::testing::Test {
 protected:
  TempDir runtime;
  ScopedEnv env{"XDG_RUNTIME_DIR", runtime.path()};
  std::vector<int> codes;
  std::mutex mutex;

  // The first callback takes the result codes, the second decides where handlers run. The tests
  // read codes straight after an answer, so they rely on the endpoint sending "OK" only once the
  // handler has finished. The handler captures the fixture, which must outlive any posted call.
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
  // No endpoint exists yet, so both client calls have to find nobody there.
  EXPECT_FALSE(ClockIsRunning());
  EXPECT_EQ(SendResultToClock(1127, 1000), SendResult::NoClock);
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  EXPECT_EQ(ClockEndpointPath(), runtime.path() + "/KivoClock/clock.sock");
  struct stat st;
  ASSERT_EQ(::stat((runtime.path() + "/KivoClock").c_str(), &st), 0);
  // st_mode also holds the file type, so the mask keeps just the permission bits.
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(ClockIsRunning());
  EXPECT_EQ(SendResultToClock(1127), SendResult::Ok);
  EXPECT_EQ(SendResultToClock(1125), SendResult::Ok);
  // A raw line is the word 1124, one blank, a number and a newline. The 42 shows that the number
  // is passed on as it is and need not be one of the codes used by the other tests.
  EXPECT_EQ(Exchange("1124 42\n"), "OK\n");
  std::lock_guard<std::mutex> lock(mutex);
  // The order is fixed although each handler has its own thread, because each exchange waits for
  // its answer before the next begins.
  EXPECT_EQ(codes, (std::vector<int>{1127, 1125, 42}));
}

TEST_F(EndpointTest, AnythingElseIsAnsweredErrAndIgnored) {
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  // Each entry breaks the form "1124 <number>" in one way: number missing, not numeric, followed
  // by more, after the wrong first word, or with a sign. 99999999999 has the right form but does
  // not fit a 32-bit int, whose maximum is 2147483647.
  const char* junk[] = {"1124\n",   "1124 \n",     "1124 abc\n",         "1124 1127 x\n",
                        "hello\n",  "1125 1127\n", "1124 99999999999\n", "\n",
                        "1124 +5\n"};
  for (const char* line : junk) {
    SCOPED_TRACE(line);
    EXPECT_EQ(Exchange(line), "ERR\n");
  }
  EXPECT_EQ(Exchange(std::string(5000, 'x') + "\n"), "ERR\n") << "overlong line";
  // With a newline this would be a good line, so the missing line end alone must cause the
  // refusal.
  EXPECT_EQ(Exchange("1124 1127", true), "ERR\n") << "no line end before close";
  EXPECT_TRUE(codes.empty());
  // A flood of connections from the same user leaves it working.
  std::vector<std::thread> flood;
  std::atomic<int> errs{0};
  // Each thread adds 1 when its answer is right and 0 otherwise, so the sum reaches 40 only if no
  // connection was dropped or left unanswered.
  for (int i = 0; i < 40; ++i) flood.emplace_back([&] { errs += Exchange("junk\n") == "ERR\n"; });
  for (auto& t : flood) t.join();
  EXPECT_EQ(errs.load(), 40);
  EXPECT_EQ(SendResultToClock(1126), SendResult::Ok);
}

TEST_F(EndpointTest, ShowIsServedOnlyWithItsHandlerAndOnlyInItsExactForm) {
  // The counter is not reset between rows, so showsAfter is a running total: the "handled" row
  // raises it to 1, and the rows after it must leave it there.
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
    // A new endpoint for each row; the last one is gone by the end of its iteration, which frees
    // the socket path for the next.
    ClockEndpoint ep;
    // The handler is set before the endpoint starts, so no connection can arrive in between.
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
    // One show from the table plus this one makes 2.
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
    // bind() creates the socket file, and closing the descriptor at the end of the block does not
    // remove it. What remains is a path that refuses connections.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM, 0));
    ASSERT_EQ(::bind(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  }
  // The file exists here, so its presence alone must not count as a running clock.
  EXPECT_FALSE(ClockIsRunning());
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  EXPECT_EQ(SendResultToClock(1127), SendResult::Ok);
  // Stopping must also remove the socket file, which the last check looks for.
  ep.Stop();
  EXPECT_FALSE(ClockIsRunning());
  EXPECT_FALSE(std::filesystem::exists(ClockEndpointPath()));
}

TEST_F(EndpointTest, UnsafeFolderIsRefused) {
  TempDir elsewhere;
  // The folder's name leads somewhere else. Start has to fail, and it must not have created a
  // socket in the link's target before giving up.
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
    // The group goes first: once setuid() has given up root, setgid() would no longer be
    // permitted.
    if (::setgid(65534) != 0 || ::setuid(65534) != 0) ::_exit(3);
    // The exit code carries the result to the parent: 0 for a connection closed without an answer,
    // 1 for any answer, 2 for no connection, 3 if the user could not be changed. Only 0 passes, so
    // a socket that was out of reach does not count as a refusal. _exit() skips the destructors,
    // which would otherwise clean up the parent's files.
    const std::string answer = Exchange("1124 1127\n");
    ::_exit(answer == "<no connect>" ? 2 : answer.empty() ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "another user got an answer";
  EXPECT_TRUE(codes.empty());
}

namespace {

// A connection that sends its bytes one at a time, a pause between each,
// and returns the answer; how long it all took goes to seconds.
std::string Drip(const std::string& bytes, int pauseMs, double* seconds = nullptr) {
  const auto start = std::chrono::steady_clock::now();
  UniqueFd fd(ConnectUnixSocket(ClockEndpointPath()));
  std::string answer;
  for (char c : bytes) {
    // The server may hang up halfway through the line. MSG_NOSIGNAL turns that into an error
    // instead of a fatal SIGPIPE, and the answer sent before the hang-up is still read below.
    if (::send(fd.get(), &c, 1, MSG_NOSIGNAL) != 1) break;
    SleepMs(pauseMs);
  }
  // Bounds each recv() to ten seconds, so a server that never answers fails the test instead of
  // hanging it.
  timeval tv{10, 0};
  setsockopt(fd.get(), SOL_SOCKET, SO_RCVTIMEO, &tv, sizeof tv);
  char buf[16];
  ssize_t n;
  while ((n = ::recv(fd.get(), buf, sizeof buf, 0)) > 0) answer.append(buf, n);
  if (seconds) *seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  return answer;
}

double SecondsOf(const std::function<void()>& f) {
  const auto start = std::chrono::steady_clock::now();
  f();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace

TEST_F(EndpointTest, SlowClientsHoldUpNoOtherAndGetTwoSecondsInAll) {
  ClockEndpoint ep;
  ASSERT_TRUE(StartServer(ep));
  // More slow clients than are served at once, each dripping its line.
  std::vector<std::thread> slow;
  // Both vectors get their full size before the threads start, so each thread writes its own
  // element and nothing is reallocated.
  std::vector<std::string> answers(40);
  std::vector<double> took(40);
  // The line has 10 bytes. At 300 ms each it takes 3 s, past the two-second limit. Client 0 pauses
  // 1.9 s, so each single gap stays under two seconds and only a limit on the whole line can stop
  // it.
  for (size_t i = 0; i < answers.size(); ++i)
    slow.emplace_back([&, i] { answers[i] = Drip("1124 1127\n", i == 0 ? 1900 : 300, &took[i]); });
  // These connect, send nothing and stay open until the test ends.
  std::vector<UniqueFd> silent;
  for (int i = 0; i < 5; ++i) silent.emplace_back(ConnectUnixSocket(ClockEndpointPath()));
  SleepMs(300);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    SendResult result{};
    // The client itself would wait longer, so this bound is what shows that a quick client is not
    // queued behind all the slow ones.
    EXPECT_LT(SecondsOf([&] { result = SendResultToClock(1126, 5000); }), 2.5);
    EXPECT_EQ(result, SendResult::Ok);
  }
  for (auto& t : slow) t.join();
  for (size_t i = 0; i < answers.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(answers[i], "ERR\n") << "a line dripped over more than two seconds was taken";
  }
  // Client 0 sends at 0 s, 1.9 s and 3.8 s. By the third send the server has hung up, so it ends
  // at about 3.8 s, under the bound of 4.8 s. A limit restarted by each byte would let it run for
  // 19 s.
  EXPECT_LT(took[0], 2 * 1.9 + 1) << "the time counts for the whole line, not for each byte";
  std::lock_guard<std::mutex> lock(mutex);
  // No 1127 may appear, since that code came only from the slow clients.
  EXPECT_EQ(codes, (std::vector<int>{1126, 1126, 1126}));
}

TEST_F(EndpointTest, ClientsGiveUpOnAClockThatDoesNotAnswerInTime) {
  std::filesystem::create_directories(runtime.path() + "/KivoClock");
  ::chmod((runtime.path() + "/KivoClock").c_str(), 0700);
  sockaddr_un addr{};
  addr.sun_family = AF_UNIX;
  std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", ClockEndpointPath().c_str());
  UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
  ASSERT_EQ(::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
  // The kernel completes connections to a listening socket by itself. Without an accept() the
  // client can connect and send, and then waits for an answer that never comes.
  ASSERT_EQ(::listen(listener.get(), 0), 0);
  // Taken in but never answered: a time-out means no clock.
  SendResult result{};
  EXPECT_LT(SecondsOf([&] { result = SendResultToClock(1127, 1000); }), 1.8);
  EXPECT_EQ(result, SendResult::NoClock);
  // A listen queue that is full and never taken from: not even a connection.
  std::vector<UniqueFd> queued;
  for (int i = 0; i < 8; ++i) {
    // Non-blocking, because a blocking connect() would hang here once the queue is full. Some of
    // the eight fail, which is fine; the descriptors are kept so that the queue stays full.
    UniqueFd fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_NONBLOCK, 0));
    ::connect(fd.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr);
    queued.push_back(std::move(fd));
  }
  EXPECT_LT(SecondsOf([&] { result = SendResultToClock(1127, 1000); }), 1.8);
  EXPECT_EQ(result, SendResult::NoClock);
  // Starts as true so that only a real answer from ClockIsRunning() can make the last check pass.
  bool running = true;
  EXPECT_LT(SecondsOf([&] { running = ClockIsRunning(); }), 4.0);
  EXPECT_FALSE(running);
}

TEST_F(EndpointTest, ClientsTalkOnlyToTheirOwnClockInTheirOwnFolder) {
  if (::getuid() != 0) GTEST_SKIP() << "needs root to act as another user";
  const std::string folder = runtime.path() + "/KivoClock";
  // The rows separate the checks: the second has a proper folder and only the server's user is
  // wrong, the third has the right user throughout and only the folder's mode is wrong.
  const struct {
    const char* name;
    uid_t folderOwner;
    mode_t folderMode;
    uid_t serverUser;
  } cases[] = {
      {"folder and server of another user", 65534, 0777, 65534},
      {"our folder, a server of another user", ::getuid(), 0700, 65534},
      {"our folder open to everyone", ::getuid(), 0777, ::getuid()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // A server that records whatever reaches it and answers "OK".
    int ready[2], heard[2];
    // ready tells the parent that the server is listening; heard passes on whatever bytes a client
    // sent it.
    ASSERT_EQ(::pipe(ready), 0);
    ASSERT_EQ(::pipe(heard), 0);
    const pid_t server = ::fork();
    if (server == 0) {
      sockaddr_un addr{};
      addr.sun_family = AF_UNIX;
      std::snprintf(addr.sun_path, sizeof addr.sun_path, "%s", ClockEndpointPath().c_str());
      UniqueFd listener(::socket(AF_UNIX, SOCK_STREAM, 0));
      // Bound while still root, because the other user may have no right to create a file in this
      // folder.
      if (::bind(listener.get(), reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) ::_exit(2);
      ::chmod(addr.sun_path, 0777);
      // The peer credentials a client sees are those at listen().
      if (::setgid(c.serverUser) != 0 || ::setuid(c.serverUser) != 0 || ::listen(listener.get(), 4) != 0)
        ::_exit(3);
      (void)!::write(ready[1], "r", 1);
      for (;;) {
        UniqueFd conn(::accept(listener.get(), nullptr, nullptr));
        char buf[64];
        const ssize_t n = ::recv(conn.get(), buf, sizeof buf, 0);
        if (n > 0) (void)!::write(heard[1], buf, static_cast<size_t>(n));
        (void)!::send(conn.get(), "OK\n", 3, MSG_NOSIGNAL);
      }
    }
    char r;
    ASSERT_EQ(::read(ready[0], &r, 1), 1);
    // Owner and mode change only after the server has reported ready, so they cannot get in the
    // way of its bind().
    ASSERT_EQ(::chown(folder.c_str(), c.folderOwner, c.folderOwner), 0);
    ASSERT_EQ(::chmod(folder.c_str(), c.folderMode), 0);
    EXPECT_FALSE(ClockIsRunning());
    EXPECT_EQ(SendResultToClock(1127, 2000), SendResult::NoClock);
    EXPECT_FALSE(AskClockToShow(2000));
    ::kill(server, SIGKILL);
    ::waitpid(server, nullptr, 0);
    ::close(heard[1]);
    char buf[64];
    // read() returns 0 only when nothing was written and all write ends are closed. The server's
    // end went with the kill and the parent's was closed just above; with one still open this
    // would block.
    EXPECT_EQ(::read(heard[0], buf, sizeof buf), 0) << "a line reached the other user's server";
    for (int fd : {ready[0], ready[1], heard[0]}) ::close(fd);
  }
}
