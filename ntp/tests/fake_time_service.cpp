/*
 * Plays a D-Bus time service for tests from a GLib main loop on its own thread. The constructor
 * starts Run, which connects, registers the object and requests the bus name; the name callbacks
 * report through Settle, which releases the waiting constructor. Incoming calls pass from OnMethod
 * to Handle on the loop's thread. m_mutex guards what that thread shares with the test: m_settled,
 * m_ready and m_calls. The destructor must stop the loop and join the thread before it frees the
 * loop and context.
 */
#include "ntp/tests/fake_time_service.h"

#include <gio/gio.h>

#include <chrono>

namespace kivo::test {
namespace {

const char kIntrospection[] =
    "<node><interface name='org.freedesktop.timedate1'>"
    "<method name='SetTime'><arg type='x' direction='in'/><arg type='b' direction='in'/>"
    "<arg type='b' direction='in'/></method>"
    "</interface></node>";

void OnMethod(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer self) {
  if (g_strcmp0(method, "SetTime") != 0) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "no");
    return;
  }
  static_cast<FakeTimeService*>(self)->Handle(parameters, invocation);
}

const GDBusInterfaceVTable kVTable = {OnMethod, nullptr, nullptr, {nullptr}};

}  // namespace

FakeTimeService::FakeTimeService(const std::string& busAddress, Answer answer)
    : m_address(busAddress), m_answer(answer) {
  m_context = g_main_context_new();
  m_loop = g_main_loop_new(m_context, FALSE);
  m_thread = std::thread([this] { Run(); });
  std::unique_lock<std::mutex> lock(m_mutex);
  // The predicate also covers a Settle that ran before this wait began. After ten seconds the
  // constructor returns regardless, so callers have to check Ready().
  m_cv.wait_for(lock, std::chrono::seconds(10), [this] { return m_settled; });
}

FakeTimeService::~FakeTimeService() {
  // Once Run owns the context, the quit is queued to it and executes inside the loop, so it cannot
  // be lost by arriving just before g_main_loop_run.
  g_main_context_invoke(
      m_context,
      [](gpointer loop) -> gboolean {
        g_main_loop_quit(static_cast<GMainLoop*>(loop));
        return G_SOURCE_REMOVE;
      },
      m_loop);
  m_thread.join();
  g_main_loop_unref(m_loop);
  g_main_context_unref(m_context);
}

bool FakeTimeService::Ready() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_ready;
}

std::vector<FakeTimeService::Call> FakeTimeService::Calls() {
  std::lock_guard<std::mutex> lock(m_mutex);
  return m_calls;
}

void FakeTimeService::Settle(bool ready) {
  std::lock_guard<std::mutex> lock(m_mutex);
  // The first outcome stands: losing the name after having owned it does not turn Ready() back to
  // false.
  if (m_settled) return;
  m_settled = true;
  m_ready = ready;
  m_cv.notify_all();
}

void FakeTimeService::Handle(GVariant* parameters, GDBusMethodInvocation* invocation) {
  gint64 usec = 0;
  gboolean relative = FALSE, interactive = FALSE;
  // GLib writes an int-sized gboolean for each "b", so C++ bool variables would be overrun here.
  g_variant_get(parameters, "(xbb)", &usec, &relative, &interactive);
  {
    // Recorded before the reply goes out, so a client that has its answer is already visible in
    // Calls().
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back({usec, relative != FALSE, interactive != FALSE});
  }
  if (m_answer == Answer::Success)
    g_dbus_method_invocation_return_value(invocation, nullptr);
  else
    g_dbus_method_invocation_return_dbus_error(invocation,
                                               "org.freedesktop.timedate1.AutomaticTimeSyncEnabled",
                                               "Automatic time synchronization is enabled");
}

void FakeTimeService::Run() {
  // GDBus delivers method calls and name callbacks to the context that is thread-default at
  // registration, so this has to come before both registrations below.
  g_main_context_push_thread_default(m_context);
  GError* error = nullptr;
  GDBusConnection* bus = g_dbus_connection_new_for_address_sync(
      m_address.c_str(),
      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
      nullptr, nullptr, &error);
  guint object = 0, name = 0;
  GDBusNodeInfo* info = nullptr;
  if (bus) {
    info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
    object = g_dbus_connection_register_object(bus, "/org/freedesktop/timedate1", info->interfaces[0],
                                               &kVTable, this, nullptr, nullptr);
    // Without queueing, a name that is already taken leads to the lost callback and Settle(false)
    // rather than a wait for the owner to leave.
    name = g_bus_own_name_on_connection(
        bus, "org.freedesktop.timedate1", G_BUS_NAME_OWNER_FLAGS_DO_NOT_QUEUE,
        [](GDBusConnection*, const gchar*, gpointer self) {
          static_cast<FakeTimeService*>(self)->Settle(true);
        },
        [](GDBusConnection*, const gchar*, gpointer self) {
          static_cast<FakeTimeService*>(self)->Settle(false);
        },
        this, nullptr);
    g_main_loop_run(m_loop);
    g_bus_unown_name(name);
    g_dbus_connection_unregister_object(bus, object);
    g_dbus_node_info_unref(info);
    g_dbus_connection_close_sync(bus, nullptr, nullptr);
    g_object_unref(bus);
  } else {
    g_error_free(error);
    Settle(false);
  }
  g_main_context_pop_thread_default(m_context);
}

}  // namespace kivo::test
