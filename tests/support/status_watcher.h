#pragma once
// A status-notifier panel of the test's own: it owns
// org.kde.StatusNotifierWatcher on the session bus, records every item that
// registers and reaches the items over its own connection, as a panel does.
// It serves from its own thread, so the program under test may be served by
// the test's thread. Needs gio-2.0.

#include <gio/gio.h>

#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kivo::test {

class StatusWatcher {
 public:
  StatusWatcher() {
    m_thread = std::thread([this] { Serve(); });
    std::unique_lock<std::mutex> lock(m_mutex);
    m_cv.wait(lock, [&] { return m_state != State::Starting; });
  }
  ~StatusWatcher() { Stop(); }
  StatusWatcher(const StatusWatcher&) = delete;
  StatusWatcher& operator=(const StatusWatcher&) = delete;

  bool Ready() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state == State::Serving;
  }

  // The services named in RegisterStatusNotifierItem, in order.
  std::vector<std::string> Registered() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registered;
  }

  // Calls a method of a peer over the watcher's connection and waits for the
  // answer (nullptr on an error, whose message goes to *error).
  GVariant* Call(const std::string& service, const std::string& path, const std::string& interface,
                 const std::string& method, GVariant* params, const char* replyType, std::string* error = nullptr) {
    GError* e = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(m_bus, service.c_str(), path.c_str(), interface.c_str(),
                                                  method.c_str(), params, replyType ? G_VARIANT_TYPE(replyType) : nullptr,
                                                  G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
    if (e && error) *error = e->message;
    g_clear_error(&e);
    return reply;
  }

  // A property of a peer's object (nullptr when it cannot be read).
  GVariant* Property(const std::string& service, const std::string& path, const std::string& interface,
                     const std::string& name) {
    GVariant* reply = Call(service, path, "org.freedesktop.DBus.Properties", "Get",
                           g_variant_new("(ss)", interface.c_str(), name.c_str()), "(v)");
    if (!reply) return nullptr;
    GVariant* value = nullptr;
    g_variant_get(reply, "(v)", &value);
    g_variant_unref(reply);
    return value;
  }

  // Leaves the bus; the name is free again when this returns.
  void Stop() {
    if (!m_thread.joinable()) return;
    if (Ready()) {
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

 private:
  enum class State { Starting, Serving, Failed, Stopped };

  static constexpr const char* kIntrospection =
      "<node><interface name='org.kde.StatusNotifierWatcher'>"
      "<method name='RegisterStatusNotifierItem'><arg type='s' direction='in'/></method>"
      "<method name='RegisterStatusNotifierHost'><arg type='s' direction='in'/></method>"
      "<property name='RegisteredStatusNotifierItems' type='as' access='read'/>"
      "<property name='IsStatusNotifierHostRegistered' type='b' access='read'/>"
      "<property name='ProtocolVersion' type='i' access='read'/>"
      "<signal name='StatusNotifierItemRegistered'><arg type='s'/></signal>"
      "</interface></node>";

  static void OnCall(GDBusConnection* bus, const gchar*, const gchar*, const gchar*, const gchar* method,
                     GVariant* params, GDBusMethodInvocation* invocation, gpointer self) {
    auto* me = static_cast<StatusWatcher*>(self);
    if (std::string(method) == "RegisterStatusNotifierItem") {
      const gchar* service;
      g_variant_get(params, "(&s)", &service);
      {
        std::lock_guard<std::mutex> lock(me->m_mutex);
        me->m_registered.emplace_back(service);
      }
      g_dbus_connection_emit_signal(bus, nullptr, "/StatusNotifierWatcher", "org.kde.StatusNotifierWatcher",
                                    "StatusNotifierItemRegistered", g_variant_new("(s)", service), nullptr);
    }
    g_dbus_method_invocation_return_value(invocation, nullptr);
  }

  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*, const gchar* name,
                                 GError**, gpointer self) {
    auto* me = static_cast<StatusWatcher*>(self);
    const std::string n = name;
    if (n == "IsStatusNotifierHostRegistered") return g_variant_new_boolean(TRUE);
    if (n == "ProtocolVersion") return g_variant_new_int32(0);
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("as"));
    std::lock_guard<std::mutex> lock(me->m_mutex);
    for (const auto& s : me->m_registered) g_variant_builder_add(&b, "s", s.c_str());
    return g_variant_builder_end(&b);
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
      GDBusNodeInfo* info = g_dbus_node_info_new_for_xml(kIntrospection, nullptr);
      static const GDBusInterfaceVTable vtable = {OnCall, OnGetProperty, nullptr, {}};
      g_dbus_connection_register_object(m_bus, "/StatusNotifierWatcher", info->interfaces[0], &vtable, this, nullptr,
                                        nullptr);
      g_dbus_node_info_unref(info);
      GVariant* reply = g_dbus_connection_call_sync(
          m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
          g_variant_new("(su)", "org.kde.StatusNotifierWatcher", 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
          G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, nullptr);
      if (reply) {
        guint32 result = 0;
        g_variant_get(reply, "(u)", &result);
        owned = result == 1;
        g_variant_unref(reply);
      }
    }
    SetState(owned ? State::Serving : State::Failed);
    if (owned) g_main_loop_run(m_loop);
    if (m_bus) {
      if (owned) {
        GVariant* reply = g_dbus_connection_call_sync(
            m_bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "ReleaseName",
            g_variant_new("(s)", "org.kde.StatusNotifierWatcher"), G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
            5000, nullptr, nullptr);
        if (reply) g_variant_unref(reply);
      }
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
  std::mutex m_mutex;
  std::condition_variable m_cv;
  State m_state = State::Starting;
  std::vector<std::string> m_registered;
};

}  // namespace kivo::test
