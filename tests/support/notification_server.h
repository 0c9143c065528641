#pragma once
// A desktop notification service of the test's own: it owns
// org.freedesktop.Notifications on the session bus, records every notice
// that arrives and answers as a real one does. It serves from its own thread
// and connection, so a program in the test's own thread may call it
// synchronously. Needs gio-2.0.

#include <gio/gio.h>

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::test {

struct ReceivedNotice {
  std::string appName;
  uint32_t replacesId = 0;
  std::string icon;
  std::string summary;
  std::string body;
  int32_t timeout = 0;
  uint32_t id = 0;  // the id the service answered
};

class NotificationServer {
 public:
  NotificationServer() {
    m_thread = std::thread([this] { Serve(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return m_state != State::Starting; });
  }

  ~NotificationServer() { Stop(); }
  NotificationServer(const NotificationServer&) = delete;
  NotificationServer& operator=(const NotificationServer&) = delete;

  // Whether the service owns its name on the bus.
  bool Ready() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::Serving;
  }

  std::vector<ReceivedNotice> Received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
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
  }

 private:
  enum class State { Starting, Serving, Failed };

  static constexpr const char* kIntrospection =
      "<node><interface name='org.freedesktop.Notifications'>"
      "<method name='Notify'><arg type='s' direction='in'/><arg type='u' direction='in'/>"
      "<arg type='s' direction='in'/><arg type='s' direction='in'/><arg type='s' direction='in'/>"
      "<arg type='as' direction='in'/><arg type='a{sv}' direction='in'/><arg type='i' direction='in'/>"
      "<arg type='u' direction='out'/></method>"
      "<method name='CloseNotification'><arg type='u' direction='in'/></method>"
      "<method name='GetCapabilities'><arg type='as' direction='out'/></method>"
      "<method name='GetServerInformation'><arg type='s' direction='out'/><arg type='s' direction='out'/>"
      "<arg type='s' direction='out'/><arg type='s' direction='out'/></method>"
      "</interface></node>";

  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    static_cast<NotificationServer*>(self)->Handle(method, params, invocation);
  }

  void Handle(const gchar* method, GVariant* params, GDBusMethodInvocation* invocation) {
    const std::string name = method;
    if (name == "Notify") {
      const gchar *app, *icon, *summary, *body;
      guint32 replaces;
      gint32 timeout;
      GVariantIter *actions, *hints;
      g_variant_get(params, "(&su&s&s&sasa{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                    &timeout);
      g_variant_iter_free(actions);
      g_variant_iter_free(hints);
      ReceivedNotice n{app, replaces, icon, summary, body, timeout, 0};
      {
        std::lock_guard<std::mutex> lock(m_mutex);
        // A notice still known is replaced under its id; any other gets a new one.
        bool known = false;
        for (const auto& r : m_received) known = known || r.id == replaces;
        n.id = replaces != 0 && known ? replaces : ++m_lastId;
        m_received.push_back(n);
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", n.id));
    } else if (name == "GetCapabilities") {
      const gchar* caps[] = {"body", nullptr};
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(ssss)", "test", "kivo", "1", "1.2"));
    } else {
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  void SetState(State s) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state = s;
    m_cv.notify_all();
  }

  void Serve() {
    m_context = g_main_context_new();
    g_main_context_push_thread_default(m_context);
    m_loop = g_main_loop_new(m_context, FALSE);
    GError* error = nullptr;
    gchar* address = g_dbus_address_get_for_bus_sync(G_BUS_TYPE_SESSION, nullptr, &error);
    GDBusConnection* bus =
        address ? g_dbus_connection_new_for_address_sync(
                      address,
                      static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                                        G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
                      nullptr, nullptr, &error)
                : nullptr;
    g_free(address);
    bool owned = false;
    if (bus) {
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
      g_dbus_connection_register_object(bus, "/org/freedesktop/Notifications", info->interfaces[0], &vtable, this,
                                        nullptr, nullptr);
      g_dbus_node_info_unref(info);
      GVariant* reply = g_dbus_connection_call_sync(
          bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.freedesktop.Notifications", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        owned = result == 1;  // primary owner
        g_variant_unref(reply);
      }
    }
    g_clear_error(&error);
    SetState(owned ? State::Serving : State::Failed);
    if (owned) g_main_loop_run(m_loop);
    if (bus) {
      g_dbus_connection_close_sync(bus, nullptr, nullptr);
      g_object_unref(bus);
    }
    g_main_loop_unref(m_loop);
    g_main_context_pop_thread_default(m_context);
    g_main_context_unref(m_context);
  }

  std::thread m_thread;
  GMainContext* m_context = nullptr;
  GMainLoop* m_loop = nullptr;
  std::mutex m_mutex;
  std::condition_variable m_cv;
  State m_state = State::Starting;
  std::vector<ReceivedNotice> m_received;
  uint32_t m_lastId = 0;
};

}  // namespace kivo::test
