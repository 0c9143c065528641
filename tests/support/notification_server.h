/*
 * Answers desktop notification calls on the bus and keeps a copy of each Notify for the test to
 * read. A call enters through the static OnCall, which turns the user-data pointer back into the
 * object, and Handle then picks the answer by method name. Handle fills the list that Received
 * reads, so both take m_mutex, which comes from the base class.
 */
#pragma once
// A desktop notification service of the test's own: it owns
// org.freedesktop.Notifications on the session bus, records every notice
// that arrives and answers as a real one does.

#include "tests/support/bus_service.h"

#include <cstdint>
#include <string>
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

class NotificationServer : public BusService {
 public:
  NotificationServer() {
    // The property handlers stay null because the introspection data declares methods only.
    static const GDBusInterfaceVTable vtable = {OnCall, nullptr, nullptr, {}};
    Begin("org.freedesktop.Notifications", "/org/freedesktop/Notifications", kIntrospection, &vtable, this);
  }
  // Stop is called here because m_received is already destroyed when the base destructor runs, and
  // a call served then would touch it.
  ~NotificationServer() { Stop(); }

  // Returns a copy made under the lock, so a test can walk it while more notices arrive.
  std::vector<ReceivedNotice> Received() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_received;
  }

 private:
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
      // The &s strings point into params and are not freed; the two iterators are allocated and
      // must be.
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
        // Ids start at 1, as 0 means no replacement. After a first notice with id 1, replaces 1
        // answers 1 again, while an unknown 7 answers 2. Both are appended, so a replaced notice
        // stays in the list.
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
      // CloseNotification ends here with an empty reply; its record stays, so that id still counts
      // as known.
      g_dbus_method_invocation_return_value(invocation, nullptr);
    }
  }

  std::vector<ReceivedNotice> m_received;
  uint32_t m_lastId = 0;
};

}  // namespace kivo::test
