#pragma once
// A status-notifier panel of the test's own: it owns
// org.kde.StatusNotifierWatcher on the session bus, records every item that
// registers and reaches the items over its own connection, as a panel does.

#include "tests/support/bus_service.h"

#include <string>
#include <vector>

namespace kivo::test {

// Where an item serves its properties and its menu.
constexpr char kItemPath[] = "/StatusNotifierItem";
constexpr char kItemInterface[] = "org.kde.StatusNotifierItem";
constexpr char kMenuInterface[] = "com.canonical.dbusmenu";

// One entry of an item's menu as a panel reads it.
struct PanelEntry {
  int id = 0;
  std::string label;
  bool enabled = true;
  std::string toggleType;
  int toggleState = -1;
};

struct PanelMenu {
  guint32 revision = 0;
  std::vector<PanelEntry> entries;
};

// The top level of a menu from the answer to GetLayout, which it frees.
inline PanelMenu MenuFromLayout(GVariant* reply) {
  PanelMenu menu;
  if (!reply) return menu;
  GVariant* root;
  g_variant_get(reply, "(u@(ia{sv}av))", &menu.revision, &root);
  GVariant* children = g_variant_get_child_value(root, 2);
  for (gsize i = 0; i < g_variant_n_children(children); ++i) {
    GVariant* boxed = g_variant_get_child_value(children, i);
    GVariant* child = g_variant_get_variant(boxed);
    PanelEntry e;
    GVariant* props;
    g_variant_get(child, "(i@a{sv}av)", &e.id, &props, nullptr);
    const gchar* s = nullptr;
    if (g_variant_lookup(props, "label", "&s", &s)) e.label = s;
    gboolean enabled = TRUE;
    if (g_variant_lookup(props, "enabled", "b", &enabled)) e.enabled = enabled;
    if (g_variant_lookup(props, "toggle-type", "&s", &s)) e.toggleType = s;
    g_variant_lookup(props, "toggle-state", "i", &e.toggleState);
    menu.entries.push_back(e);
    g_variant_unref(props);
    g_variant_unref(child);
    g_variant_unref(boxed);
  }
  g_variant_unref(children);
  g_variant_unref(root);
  g_variant_unref(reply);
  return menu;
}

class StatusWatcher : public BusService {
 public:
  StatusWatcher() {
    static const GDBusInterfaceVTable vtable = {OnCall, OnGetProperty, nullptr, {}};
    Begin("org.kde.StatusNotifierWatcher", "/StatusNotifierWatcher", kIntrospection, &vtable, this);
  }
  ~StatusWatcher() { Stop(); }

  // The services named in RegisterStatusNotifierItem, in order.
  std::vector<std::string> Registered() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_registered;
  }

  // Calls a method of a peer over the watcher's connection and waits for the
  // answer (nullptr on an error, whose message goes to *error).
  GVariant* Call(const std::string& service, const std::string& path, const std::string& interface,
                 const std::string& method, GVariant* params, const char* replyType,
                 std::string* error = nullptr) {
    GError* e = nullptr;
    GVariant* reply = g_dbus_connection_call_sync(
        Connection(), service.c_str(), path.c_str(), interface.c_str(), method.c_str(), params,
        replyType ? G_VARIANT_TYPE(replyType) : nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &e);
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

 private:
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

  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar*,
                                 const gchar* name, GError**, gpointer self) {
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

  std::vector<std::string> m_registered;
};

}  // namespace kivo::test
