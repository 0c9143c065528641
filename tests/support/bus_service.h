#pragma once
// A D-Bus service of the test's own on the session bus: one object under a
// well-known name, served from a thread and connection of its own, so that a
// program in the test's own thread may call it synchronously and be called
// back. Needs gio-2.0.

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace kivo::test {

class BusService {
 public:
  BusService(const BusService&) = delete;
  BusService& operator=(const BusService&) = delete;

  // Whether the service owns its name on the bus.
  bool Ready() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::Serving;
  }

  // Leaves the bus; the name is free again when this returns.
  void Stop() {
    if (!m_thread.joinable()) return;
    if (Ready()) {
      // Always through the serving loop, which may not be running yet.
      GSource* quit = g_idle_source_new();
      g_source_set_callback(
          quit,
          [](gpointer loop) -> gboolean {
            g_main_loop_quit(static_cast<GMainLoop*>(loop));
            return G_SOURCE_REMOVE;
          },
          m_loop, nullptr);
      g_source_attach(quit, m_context);
      g_source_unref(quit);
    }
    m_thread.join();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = State::Stopped;
  }

 protected:
  BusService() = default;
  // The derived class stops the service in its own destructor, before its
  // handlers are gone.
  ~BusService() { Stop(); }

  // Serves the object described by the introspection XML (its first
  // interface) at path under name; the handlers get self. Returns once the
  // name is owned or could not be.
  void Begin(const char* name, const char* path, const char* introspection,
             const GDBusInterfaceVTable* vtable, void* self) {
    m_thread = std::thread([=] { Serve(name, path, introspection, vtable, self); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return m_state != State::Starting; });
  }

  // The service's own connection (while it serves).
  GDBusConnection* Connection() const { return m_bus; }

  std::mutex m_mutex;  // guards the state and what the derived class records

 private:
  enum class State { Starting, Serving, Failed, Stopped };

  void SetState(State s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = s;
    m_cv.notify_all();
  }

  static bool Request(GDBusConnection* bus, const char* method, GVariant* args) {
    GVariant* reply = g_dbus_connection_call_sync(bus, "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                                  "org.freedesktop.DBus", method, args, G_VARIANT_TYPE("(u)"),
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
    if (!reply) return false;
    guint32 result = 0;
    g_variant_get(reply, "(u)", &result);
    g_variant_unref(reply);
    return result == 1;  // primary owner, or released
  }

  void Serve(const char* name, const char* path, const char* introspection,
             const GDBusInterfaceVTable* vtable, void* self) {
    m_context = g_main_context_new();
    g_main_context_push_thread_default(m_context);
    m_loop = g_main_loop_new(m_context, FALSE);
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, nullptr);
    m_bus = address ? g_dbus_connection_new_for_address_sync(
                          address,
                          static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                            G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                          nullptr, nullptr, nullptr)
                    : nullptr;
    g_free(address);
    bool owned = false;
    if (m_bus) {
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(introspection, nullptr);
      g_dbus_connection_register_object(m_bus, path, info->interfaces[0], vtable, self, nullptr, nullptr);
      g_dbus_node_info_unref(info);
      owned = Request(m_bus, "RequestName", g_variant_new("(su)", name, 4u /* do not queue */));
    }
    SetState(owned ? State::Serving : State::Failed);
    if (owned) {
      g_main_loop_run(m_loop);
      Request(m_bus, "ReleaseName", g_variant_new("(s)", name));
    }
    if (m_bus) {
      g_dbus_connection_close_sync(m_bus, nullptr, nullptr);
      g_object_unref(m_bus);
      m_bus = nullptr;
    }
    g_main_loop_unref(m_loop);
    g_main_context_pop_thread_default(m_context);
    g_main_context_unref(m_context);
  }

  std::thread m_thread;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  GDBusConnection* m_bus = nullptr;
  std::condition_variable m_cv;
  State m_state = State::Starting;
};

}  // namespace kivo::test
