/*
 * Shows a notice with one synchronous D-Bus call and keeps the id the service answers with. Show
 * sends that id along next time, so the earlier notice is replaced; the calling thread waits for
 * the reply.
 */
#include "platform/notice.h"

#include "platform/glib_handle.h"

#include <gio/gio.h>

namespace kivo::platform {
namespace {

// A notification service answers at once; a missing one is reported at once
// by the bus. This only bounds a service that hangs.
constexpr int kCallTimeoutMs = 3000;

const char* IconName(int kind) {
  switch (kind) {
    case kNoticeInfo:
      return "dialog-information";
    case kNoticeWarning:
      return "dialog-warning";
    case kNoticeError:
      return "dialog-error";
    default:
      return "";
  }
}

}  // namespace

bool DesktopNotices::Show(const wxString& title, const wxString& text, int kind, int timeoutMs) {
  const GObjectRef<GDBusConnection> bus(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!bus) return false;
  GVariantBuilder actions;
  g_variant_builder_init(&actions, G_VARIANT_TYPE("as"));
  GVariantBuilder hints;
  g_variant_builder_init(&hints, G_VARIANT_TYPE("a{sv}"));
  // An id of 0 replaces nothing. g_variant_new copies the strings and uses up both builders, and
  // the call takes over the floating args, so none is freed here.
  GVariant* args = g_variant_new("(susssasa{sv}i)", u8"Kivo日历时钟", m_lastId, IconName(kind),
                                 static_cast<const char*>(title.utf8_str()),
                                 static_cast<const char*>(text.utf8_str()), &actions, &hints, timeoutMs);
  const GVariantRef reply(g_dbus_connection_call_sync(
      bus.get(), "org.freedesktop.Notifications", "/org/freedesktop/Notifications",
      "org.freedesktop.Notifications", "Notify", args, G_VARIANT_TYPE("(u)"), G_DBUS_CALL_FLAGS_NONE,
      kCallTimeoutMs, nullptr, nullptr));
  // A reply of a type other than (u) also ends up here; m_lastId keeps its old value.
  if (!reply) return false;
  guint32 id = 0;
  g_variant_get(reply.get(), "(u)", &id);
  m_lastId = id;
  return true;
}

}  // namespace kivo::platform
