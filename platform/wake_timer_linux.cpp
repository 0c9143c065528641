#include "platform/wake_timer.h"

#include "platform/unique_fd.h"

#include <glib-unix.h>
#include <glib.h>
#include <sys/timerfd.h>

#include <cerrno>
#include <cstdint>
#include <ctime>
#include <limits>

namespace kivo::platform {
namespace {

itimerspec Once(std::chrono::nanoseconds delay) {
  using namespace std::chrono;
  // A zero value would disarm the timer.
  if (delay <= nanoseconds::zero()) delay = nanoseconds(1);
  const auto whole = duration_cast<seconds>(delay);
  itimerspec spec{};
  spec.it_value.tv_sec = static_cast<time_t>(whole.count());
  spec.it_value.tv_nsec = static_cast<long>((delay - whole).count());
  return spec;
}

// Waits for a time that never comes: the wait ends (ECANCELED) only when the
// system clock is set.
bool WatchClockChanges(int fd) {
  itimerspec spec{};
  spec.it_value.tv_sec = std::numeric_limits<time_t>::max() / 2;
  return timerfd_settime(fd, TFD_TIMER_ABSTIME | TFD_TIMER_CANCEL_ON_SET, &spec, nullptr) == 0;
}

}  // namespace

struct WakeTimer::Impl {
  std::function<void()> onFire;
  UniqueFd tick;
  UniqueFd clockSet;
  guint tickSource = 0;
  guint clockSetSource = 0;
  bool firing = false;

  static gboolean OnTick(gint fd, GIOCondition, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    uint64_t expirations = 0;
    if (read(fd, &expirations, sizeof expirations) != sizeof expirations) return G_SOURCE_CONTINUE;
    // A message box of the last firing runs the loop again: that firing
    // re-arms the timer when it is done.
    if (self->firing) return G_SOURCE_CONTINUE;
    self->firing = true;
    self->onFire();
    self->firing = false;
    return G_SOURCE_CONTINUE;
  }

  // A source that may be dispatched again while its callback runs: GLib
  // then leaves its descriptor in the poll set, where blocking it would take
  // it out and put it back, each time waking the loop for one more empty
  // round (two writes, a poll and the display's event checks every tick).
  guint AddTickSource() {
    GSource* source = g_unix_fd_source_new(tick.get(), G_IO_IN);
    g_source_set_can_recurse(source, TRUE);
    g_source_set_callback(source, G_SOURCE_FUNC(&Impl::OnTick), this, nullptr);
    const guint id = g_source_attach(source, nullptr);
    g_source_unref(source);
    return id;
  }

  static gboolean OnClockSet(gint fd, GIOCondition, gpointer data) {
    auto* self = static_cast<Impl*>(data);
    uint64_t expirations = 0;
    const ssize_t got = read(fd, &expirations, sizeof expirations);
    if (got < 0 && errno != ECANCELED) return G_SOURCE_CONTINUE;  // nothing to read after all
    if (got >= 0 || !WatchClockChanges(fd)) {
      // The time that never comes came: a clock made up for the process
      // (a test's) that the kernel's timers do not follow. Ticks go on
      // without the watch.
      self->clockSetSource = 0;
      return G_SOURCE_REMOVE;
    }
    if (self->Armed()) self->onFire();
    return G_SOURCE_CONTINUE;
  }

  bool Armed() const {
    itimerspec spec{};
    return timerfd_gettime(tick.get(), &spec) == 0 && (spec.it_value.tv_sec || spec.it_value.tv_nsec);
  }

  ~Impl() {
    if (tickSource) g_source_remove(tickSource);
    if (clockSetSource) g_source_remove(clockSetSource);
  }
};

WakeTimer::WakeTimer(std::function<void()> onFire) : m_impl(std::make_unique<Impl>()) {
  m_impl->onFire = std::move(onFire);
  // The boot clock goes on counting while the machine sleeps.
  m_impl->tick.reset(timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC));
  if (!m_impl->tick.valid()) m_impl->tick.reset(timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC));
  if (m_impl->tick.valid()) m_impl->tickSource = m_impl->AddTickSource();
  m_impl->clockSet.reset(timerfd_create(CLOCK_REALTIME, TFD_NONBLOCK | TFD_CLOEXEC));
  if (m_impl->clockSet.valid() && WatchClockChanges(m_impl->clockSet.get()))
    m_impl->clockSetSource = g_unix_fd_add(m_impl->clockSet.get(), G_IO_IN, &Impl::OnClockSet, m_impl.get());
}

WakeTimer::~WakeTimer() = default;

void WakeTimer::Arm(std::chrono::nanoseconds delay) {
  const itimerspec spec = Once(delay);
  timerfd_settime(m_impl->tick.get(), 0, &spec, nullptr);
}

void WakeTimer::Stop() {
  const itimerspec off{};
  timerfd_settime(m_impl->tick.get(), 0, &off, nullptr);
}

}  // namespace kivo::platform
