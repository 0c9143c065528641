/*
 * Runs a job on a pthread made with a given stack size. The caller waits in pthread_join, so the
 * job and the Job record can stay on its own stack while the new thread uses them.
 */
#include "core/stack_thread.h"

#include <pthread.h>

#include <exception>

namespace kivo {
namespace {

class ThreadAttributes {
 public:
  ThreadAttributes() { m_valid = ::pthread_attr_init(&m_attr) == 0; }
  ~ThreadAttributes() {
    if (m_valid) ::pthread_attr_destroy(&m_attr);
  }
  ThreadAttributes(const ThreadAttributes&) = delete;
  ThreadAttributes& operator=(const ThreadAttributes&) = delete;

  // Fails for a size below PTHREAD_STACK_MIN, among others; RunWithStack then returns false before
  // a thread exists.
  bool SetStackSize(size_t bytes) { return m_valid && ::pthread_attr_setstacksize(&m_attr, bytes) == 0; }
  const pthread_attr_t* get() const { return &m_attr; }

 private:
  pthread_attr_t m_attr{};
  bool m_valid = false;
};

struct Job {
  const std::function<void()>& run;
  std::exception_ptr error;
};

void* RunJob(void* arg) {
  auto* job = static_cast<Job*>(arg);
  // An exception leaving a thread's start function would end the program, so it is kept for the
  // caller to rethrow after the join.
  try {
    job->run();
  } catch (...) {
    job->error = std::current_exception();
  }
  return nullptr;
}

}  // namespace

bool RunWithStack(size_t stackBytes, const std::function<void()>& job) {
  ThreadAttributes attributes;
  if (!attributes.SetStackSize(stackBytes)) return false;
  Job state{job, nullptr};
  pthread_t thread;
  if (::pthread_create(&thread, attributes.get(), RunJob, &state) != 0) return false;
  ::pthread_join(thread, nullptr);
  if (state.error) std::rethrow_exception(state.error);
  return true;
}

}  // namespace kivo
