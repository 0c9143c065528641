#pragma once
// org.freedesktop.timedate1 of the tests' own on a private bus: records each
// SetTime call and answers it with success or with the refusal the real
// service gives while automatic time synchronisation is on.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

typedef struct _GMainLoop GMainLoop;
typedef struct _GMainContext GMainContext;
typedef struct _GDBusMethodInvocation GDBusMethodInvocation;
typedef struct _GVariant GVariant;

namespace kivo::test {

class FakeTimeService {
 public:
  enum class Answer { Success, AutomaticSyncOn };
  struct Call {
    int64_t usecUtc;
    bool relative;
    bool interactive;
  };

  // Serves on the bus at this address from a thread of its own; returns once
  // it owns the name (Ready()) or could not get it.
  FakeTimeService(const std::string& busAddress, Answer answer);
  ~FakeTimeService();
  FakeTimeService(const FakeTimeService&) = delete;
  FakeTimeService& operator=(const FakeTimeService&) = delete;

  bool Ready();
  std::vector<Call> Calls();

  // For the bus callbacks.
  void Handle(GVariant* parameters, GDBusMethodInvocation* invocation);
  void Settle(bool ready);

 private:
  void Run();

  std::string m_address;
  Answer m_answer;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  std::thread m_thread;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  bool m_settled = false;
  bool m_ready = false;
  std::vector<Call> m_calls;
};

}  // namespace kivo::test
