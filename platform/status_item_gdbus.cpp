/*
 * Puts a tray icon with a menu on the session bus, speaking the StatusNotifierItem and dbusmenu
 * protocols through GDBus. Start exports two objects, asks for a bus name and watches for the
 * tray's watcher; when that appears the item registers with it, and a good reply sets the shown
 * state. Calls then arrive through OnCall and OnGetProperty, which pick the item or the menu side
 * by interface name. The menu is pulled afresh from a callback on menu calls, and a revision
 * number rises when it differs. Stop undoes Start before the shared Impl is freed, because GDBus
 * holds its address in between.
 */
#include "platform/status_item.h"

#include "platform/glib_handle.h"

#include <gdk/gdkx.h>
#include <gio/gio.h>
#include <unistd.h>
#include <wx/image.h>

#include <atomic>

namespace kivo::platform {
namespace {

// Registration hands the watcher a bus name and no path, so the item has to sit at this path,
// which the protocol fixes.
constexpr const char* kItemPath = "/StatusNotifierItem";
// Trays learn this path from the item's Menu property, and LayoutUpdated is sent from it, so both
// follow a change made here.
constexpr const char* kMenuPath = "/MenuBar";
constexpr const char* kItemInterface = "org.kde.StatusNotifierItem";
// OnCall and OnGetProperty compare against this name to tell the two objects apart, so it must
// equal the name in the introspection XML.
constexpr const char* kMenuInterface = "com.canonical.dbusmenu";
constexpr const char* kWatcherName = "org.kde.StatusNotifierWatcher";
constexpr const char* kWatcherPath = "/StatusNotifierWatcher";
// A watcher answers at once; this only bounds one that hangs.
constexpr int kCallTimeoutMs = 5000;

// Start picks the interfaces by position: the item must stay first and the menu second. GDBus
// refuses calls whose argument types differ from this description, which is why the handlers
// unpack parameters without checking them. A signature changed here needs the matching format
// string changed in HandleMenu or HandleItem.
constexpr const char* kIntrospection =
    "<node>"
    "<interface name='org.kde.StatusNotifierItem'>"
    "<property name='Category' type='s' access='read'/>"
    "<property name='Id' type='s' access='read'/>"
    "<property name='Title' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='WindowId' type='i' access='read'/>"
    "<property name='IconName' type='s' access='read'/>"
    "<property name='IconPixmap' type='a(iiay)' access='read'/>"
    "<property name='OverlayIconName' type='s' access='read'/>"
    "<property name='AttentionIconName' type='s' access='read'/>"
    "<property name='ToolTip' type='(sa(iiay)ss)' access='read'/>"
    "<property name='ItemIsMenu' type='b' access='read'/>"
    "<property name='Menu' type='o' access='read'/>"
    "<method name='ContextMenu'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='Activate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='SecondaryActivate'><arg type='i' direction='in'/><arg type='i' direction='in'/></method>"
    "<method name='Scroll'><arg type='i' direction='in'/><arg type='s' direction='in'/></method>"
    "<signal name='NewTitle'/><signal name='NewIcon'/><signal name='NewToolTip'/>"
    "<signal name='NewStatus'><arg type='s'/></signal>"
    "</interface>"
    "<interface name='com.canonical.dbusmenu'>"
    "<property name='Version' type='u' access='read'/>"
    "<property name='TextDirection' type='s' access='read'/>"
    "<property name='Status' type='s' access='read'/>"
    "<property name='IconThemePath' type='as' access='read'/>"
    "<method name='GetLayout'><arg type='i' direction='in'/><arg type='i' direction='in'/>"
    "<arg type='as' direction='in'/><arg type='u' direction='out'/><arg type='(ia{sv}av)' direction='out'/>"
    "</method>"
    "<method name='GetGroupProperties'><arg type='ai' direction='in'/><arg type='as' direction='in'/>"
    "<arg type='a(ia{sv})' direction='out'/></method>"
    "<method name='GetProperty'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='out'/></method>"
    "<method name='Event'><arg type='i' direction='in'/><arg type='s' direction='in'/>"
    "<arg type='v' direction='in'/><arg type='u' direction='in'/></method>"
    "<method name='EventGroup'><arg type='a(isvu)' direction='in'/><arg type='ai' direction='out'/></method>"
    "<method name='AboutToShow'><arg type='i' direction='in'/><arg type='b' direction='out'/></method>"
    "<method name='AboutToShowGroup'><arg type='ai' direction='in'/><arg type='ai' direction='out'/>"
    "<arg type='ai' direction='out'/></method>"
    "<signal name='ItemsPropertiesUpdated'><arg type='a(ia{sv})'/><arg type='a(ias)'/></signal>"
    "<signal name='LayoutUpdated'><arg type='u'/><arg type='i'/></signal>"
    "<signal name='ItemActivationRequested'><arg type='i'/><arg type='u'/></signal>"
    "</interface>"
    "</node>";

// Compares by position, so two entries that swap places count as a change. A further entry field
// that is sent over the bus has to be compared here as well, or a change in it would not raise the
// revision.
bool SameMenu(const std::vector<StatusMenuEntry>& a, const std::vector<StatusMenuEntry>& b) {
  // Equal sizes are what makes indexing b with a's index valid below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].label != b[i].label || a[i].enabled != b[i].enabled || a[i].checkable != b[i].checkable ||
        a[i].checked != b[i].checked)
      return false;
  return true;
}

// In dbusmenu an empty list of names asks for every property, hence true for it.
bool Wanted(const std::vector<std::string>& names, const char* name) {
  if (names.empty()) return true;
  for (const auto& n : names)
    if (n == name) return true;
  return false;
}

// Takes a variant of type "as" and leaves its ownership with the caller.
std::vector<std::string> StringList(GVariant* as) {
  std::vector<std::string> out;
  GVariantIter iter;
  // The "&s" format lends a pointer into the variant; emplace_back copies the text, so the result
  // may outlive the variant.
  const gchar* s;
  g_variant_iter_init(&iter, as);
  while (g_variant_iter_next(&iter, "&s", &s)) out.emplace_back(s);
  return out;
}

}  // namespace

// Converts to the byte layout of IconPixmap: rows from the top, four bytes a pixel in the order
// alpha, red, green, blue, whatever the machine's byte order. A 22 by 22 image gives 22 * 22 * 4 =
// 1936 bytes.
StatusPixmap PixmapFromImage(const wxImage& image) {
  StatusPixmap p;
  p.width = image.GetWidth();
  p.height = image.GetHeight();
  p.argb.reserve(static_cast<size_t>(p.width) * p.height * 4);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      // An image without an alpha channel counts as opaque.
      uint8_t a = image.HasAlpha() ? image.GetAlpha(x, y) : 255;
      // The mask overrides the alpha channel, so an image that has only a mask still gets its
      // transparent parts.
      if (image.HasMask() && image.IsTransparent(x, y)) a = 0;
      p.argb.push_back(a);
      p.argb.push_back(image.GetRed(x, y));
      p.argb.push_back(image.GetGreen(x, y));
      p.argb.push_back(image.GetBlue(x, y));
    }
  return p;
}

// Turns wx mnemonics into those of dbusmenu, where "_" marks the access key and "__" is a literal
// underscore. "Start_up && &Quit" becomes "Start__up & _Quit".
std::string MenuLabelForBus(const std::string& label) {
  std::string out;
  for (size_t i = 0; i < label.size(); ++i) {
    if (label[i] == '_') {
      out += "__";
    } else if (label[i] == '&') {
      // "&&" is a literal ampersand; a lone "&" marks the next letter.
      if (i + 1 < label.size() && label[i + 1] == '&') {
        out += '&';
        // Skips the second ampersand of the pair, which would otherwise be read as a mnemonic mark
        // of its own.
        ++i;
      } else {
        out += '_';
      }
    } else {
      out += label[i];
    }
  }
  return out;
}

// GDBus gets the address of this object as user data for both exported objects, the name watch and
// the register call. It must therefore stay at one address and live until Stop has withdrawn them
// all.
struct StatusItem::Impl {
  GObjectRef<GDBusConnection> bus;
  // Covers the pending register call: Stop cancels it so that OnRegistered knows not to touch the
  // freed Impl.
  GObjectRef<GCancellable> cancellable;
  // The name this item asks the bus for, announces to the watcher and gives back in Stop.
  std::string busName;
  std::string id, title;
  std::vector<StatusPixmap> icon;
  Callbacks callbacks;
  // Ids returned by GDBus, kept because Stop needs them to unregister the objects and end the
  // watch.
  guint itemObject = 0, menuObject = 0, watch = 0;
  GNodeInfoRef info;
  bool shown = false;
  // Sent with each layout and in LayoutUpdated. Since lastMenu starts empty, the first look at a
  // non-empty menu already takes it from 1 to 2.
  guint32 revision = 1;
  // The menu as FreshMenu last saw it, kept only for comparison; replies are built from the fresh
  // copy.
  std::vector<StatusMenuEntry> lastMenu;

  // The menu now; a change since the last look starts a new revision.
  std::vector<StatusMenuEntry> FreshMenu(bool* changed = nullptr) {
    std::vector<StatusMenuEntry> menu = callbacks.menu ? callbacks.menu() : std::vector<StatusMenuEntry>{};
    const bool differs = !SameMenu(menu, lastMenu);
    if (differs) {
      ++revision;
      lastMenu = menu;
    }
    if (changed) *changed = differs;
    return menu;
  }

  // Builds the a{sv} of one entry, as a floating reference that the caller must sink or put into
  // another variant. Id 0 is the root and id n is menu[n - 1], so id 3 reads menu[2]. The id must
  // have passed a range check first, as none is made here.
  GVariant* Properties(const std::vector<StatusMenuEntry>& menu, int itemId,
                       const std::vector<std::string>& names) {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a{sv}"));
    // The root has no entry behind it and must return before the lookup below; its single property
    // says that it holds children.
    if (itemId == 0) {
      if (Wanted(names, "children-display"))
        g_variant_builder_add(&b, "{sv}", "children-display", g_variant_new_string("submenu"));
      return g_variant_builder_end(&b);
    }
    const StatusMenuEntry& e = menu[static_cast<size_t>(itemId - 1)];
    if (Wanted(names, "type")) g_variant_builder_add(&b, "{sv}", "type", g_variant_new_string("standard"));
    if (Wanted(names, "label"))
      g_variant_builder_add(&b, "{sv}", "label", g_variant_new_string(MenuLabelForBus(e.label).c_str()));
    if (Wanted(names, "enabled"))
      g_variant_builder_add(&b, "{sv}", "enabled", g_variant_new_boolean(e.enabled));
    if (Wanted(names, "visible")) g_variant_builder_add(&b, "{sv}", "visible", g_variant_new_boolean(TRUE));
    // Entries that are not checkable have no toggle properties at all, so GetProperty answers "no
    // such property" for them.
    if (e.checkable) {
      if (Wanted(names, "toggle-type"))
        g_variant_builder_add(&b, "{sv}", "toggle-type", g_variant_new_string("checkmark"));
      if (Wanted(names, "toggle-state"))
        g_variant_builder_add(&b, "{sv}", "toggle-state", g_variant_new_int32(e.checked ? 1 : 0));
    }
    return g_variant_builder_end(&b);
  }

  // Accepts the root 0 as well as 1 to size. The sign is tested first because a negative id would
  // turn into a huge size_t.
  static bool ValidId(const std::vector<StatusMenuEntry>& menu, int itemId) {
    return itemId >= 0 && static_cast<size_t>(itemId) <= menu.size();
  }

  // Builds the (ia{sv}av) node of parent. The menu has one level, so children appear under the
  // root alone, and any depth but 0 lists them, including -1 for no limit. With two entries,
  // parent 0 and depth -1 give a root holding ids 1 and 2; parent 2 gives a childless node.
  GVariant* Layout(const std::vector<StatusMenuEntry>& menu, int parent, int depth,
                   const std::vector<std::string>& names) {
    GVariantBuilder children;
    g_variant_builder_init(&children, G_VARIANT_TYPE("av"));
    if (parent == 0 && depth != 0)
      for (size_t i = 0; i < menu.size(); ++i) {
        const int childId = static_cast<int>(i + 1);
        // g_variant_new ends the builder passed for "av", so each child needs a newly initialised
        // one for its empty child list.
        GVariantBuilder none;
        g_variant_builder_init(&none, G_VARIANT_TYPE("av"));
        g_variant_builder_add(&children, "v",
                              g_variant_new("(i@a{sv}av)", childId, Properties(menu, childId, names), &none));
      }
    return g_variant_new("(i@a{sv}av)", parent, Properties(menu, parent, names), &children);
  }

  // Runs a clicked entry (of an id checked against the menu).
  void Event(int itemId, const std::string& eventId) {
    // Other event kinds, such as "hovered", are ignored. The callback counts from 0, so id 2
    // becomes clicked(1); id 0 must never get here, as it would wrap round to a huge index.
    if (eventId == "clicked" && callbacks.clicked) callbacks.clicked(static_cast<size_t>(itemId - 1));
  }

  // Answers each call exactly once, either with a value or with a D-Bus error. The menu is fetched
  // anew before ids are checked, so an id is judged against the entries as they are now and not as
  // the tray last saw them.
  void HandleMenu(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation) {
    if (method == "GetLayout") {
      gint32 parent, depth;
      GVariantRef names;
      g_variant_get(params, "(ii@as)", &parent, &depth, names.replace());
      const auto menu = FreshMenu();
      const auto wanted = StringList(names.get());
      if (!ValidId(menu, parent)) return BadId(invocation);
      GVariant* layout = Layout(menu, parent, depth, wanted);
      // FreshMenu has already raised the revision if need be, so the number sent belongs to the
      // layout beside it.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(u@(ia{sv}av))", revision, layout));
    } else if (method == "GetGroupProperties") {
      GVariantRef ids, names;
      g_variant_get(params, "(@ai@as)", ids.replace(), names.replace());
      const auto menu = FreshMenu();
      const auto wanted = StringList(names.get());
      GVariantBuilder b;
      g_variant_builder_init(&b, G_VARIANT_TYPE("a(ia{sv})"));
      GVariantIter iter;
      gint32 itemId;
      g_variant_iter_init(&iter, ids.get());
      // Ids outside the menu are left out of the reply, and the rest are still answered.
      while (g_variant_iter_next(&iter, "i", &itemId))
        if (ValidId(menu, itemId))
          g_variant_builder_add(&b, "(i@a{sv})", itemId, Properties(menu, itemId, wanted));
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(@a(ia{sv}))", g_variant_builder_end(&b)));
    } else if (method == "GetProperty") {
      gint32 itemId;
      const gchar* name;
      g_variant_get(params, "(i&s)", &itemId, &name);
      const auto menu = FreshMenu();
      if (!ValidId(menu, itemId)) return BadId(invocation);
      // Properties returns a floating reference; sinking it gives props an ownership it can
      // release. Asking for the one name keeps the dictionary to a single entry at most.
      const GVariantRef props(g_variant_ref_sink(Properties(menu, itemId, {name})));
      const GVariantRef value(g_variant_lookup_value(props.get(), name, nullptr));
      // Null means that the name is unknown or does not apply to this entry.
      if (!value) {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                                   "no such property");
        return;
      }
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(v)", value.get()));
    } else if (method == "Event") {
      gint32 itemId;
      const gchar* eventId;
      GVariantRef data;
      guint32 timestamp;
      g_variant_get(params, "(i&svu)", &itemId, &eventId, data.replace(), &timestamp);
      // The event id points into the parameters, which belong to the invocation, and replying
      // gives the invocation away. The copy keeps the text for the Event call after the reply.
      const std::string event = eventId;
      const auto menu = FreshMenu();
      // Stricter than ValidId: the root 0 is refused too, since it has no entry to click.
      if (itemId < 1 || static_cast<size_t>(itemId) > menu.size()) return BadId(invocation);
      // Replying before the callback keeps the tray from waiting while the click is handled.
      g_dbus_method_invocation_return_value(invocation, nullptr);
      Event(itemId, event);
    } else if (method == "EventGroup") {
      const GVariantRef events(g_variant_get_child_value(params, 0));
      // Holds copies of ids and event names, so that the events can run after the reply, when the
      // parameters may be gone.
      std::vector<std::pair<int, std::string>> todo;
      GVariantBuilder errors;
      g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
      GVariantIter iter;
      gint32 itemId;
      const gchar* eventId;
      GVariantRef data;
      guint32 timestamp;
      const auto menu = FreshMenu();
      g_variant_iter_init(&iter, events.get());
      while (g_variant_iter_next(&iter, "(i&svu)", &itemId, &eventId, data.replace(), &timestamp)) {
        // A bad id goes into the reply and does not stop the others. With three entries and events
        // for 1, 9 and 2, the reply lists 9, then 1 and 2 run in that order.
        if (itemId < 1 || static_cast<size_t>(itemId) > menu.size())
          g_variant_builder_add(&errors, "i", itemId);
        else
          todo.emplace_back(itemId, eventId);
      }
      g_dbus_method_invocation_return_value(invocation,
                                            g_variant_new("(@ai)", g_variant_builder_end(&errors)));
      for (const auto& [i, e] : todo) Event(i, e);
    } else if (method == "AboutToShow") {
      gint32 itemId;
      g_variant_get(params, "(i)", &itemId);
      bool changed = false;
      const auto menu = FreshMenu(&changed);
      if (!ValidId(menu, itemId)) return BadId(invocation);
      // True tells the tray to fetch the layout again before it opens the menu; the signal below
      // tells any other listener the same.
      g_dbus_method_invocation_return_value(invocation, g_variant_new("(b)", changed));
      if (changed) EmitLayoutUpdated();
    } else if (method == "AboutToShowGroup") {
      bool changed = false;
      FreshMenu(&changed);
      GVariantBuilder updates, errors;
      g_variant_builder_init(&updates, G_VARIANT_TYPE("ai"));
      g_variant_builder_init(&errors, G_VARIANT_TYPE("ai"));
      // With a single level of entries, a change anywhere is reported as a change of the root, id
      // 0.
      if (changed) g_variant_builder_add(&updates, "i", 0);
      g_dbus_method_invocation_return_value(
          invocation,
          g_variant_new("(@ai@ai)", g_variant_builder_end(&updates), g_variant_builder_end(&errors)));
      if (changed) EmitLayoutUpdated();
    } else {
      g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod",
                                                 method.c_str());
    }
  }

  static void BadId(GDBusMethodInvocation* invocation) {
    g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.InvalidArgs",
                                               "no such item");
  }

  // Parent 0 declares the whole layout outdated. Call it after FreshMenu, so that the revision
  // sent is the new one; the null destination broadcasts the signal.
  void EmitLayoutUpdated() {
    g_dbus_connection_emit_signal(bus.get(), nullptr, kMenuPath, kMenuInterface, "LayoutUpdated",
                                  g_variant_new("(ui)", revision, 0), nullptr);
  }

  // Sends the empty reply before any callback runs, so that a callback which opens a menu or
  // window does not hold up the tray.
  void HandleItem(const std::string& method, GVariant* params, GDBusMethodInvocation* invocation) {
    gint32 x = 0, y = 0;
    // Read ahead of the reply, which gives up the invocation and the parameters with it.
    if (method == "ContextMenu") g_variant_get(params, "(ii)", &x, &y);
    g_dbus_method_invocation_return_value(invocation, nullptr);
    if (method == "Activate") {
      if (callbacks.activate) callbacks.activate();
    } else if (method == "ContextMenu") {
      if (callbacks.contextMenu) callbacks.contextMenu(x, y);
    }
    // SecondaryActivate and Scroll do nothing, as a middle click and the
    // wheel on the tray icon do nothing.
  }

  // Packs each size of the icon as width, height and bytes. g_variant_new_fixed_array copies the
  // bytes, so the variant does not depend on the icon vector afterwards.
  GVariant* IconVariant() {
    GVariantBuilder b;
    g_variant_builder_init(&b, G_VARIANT_TYPE("a(iiay)"));
    for (const auto& p : icon)
      g_variant_builder_add(
          &b, "(ii@ay)", p.width, p.height,
          g_variant_new_fixed_array(G_VARIANT_TYPE_BYTE, p.argb.data(), p.argb.size(), sizeof(uint8_t)));
    return g_variant_builder_end(&b);
  }

  // Returns a floating value for GDBus to take over, or null for an unknown name, which
  // OnGetProperty turns into an error.
  GVariant* ItemProperty(const std::string& name) {
    if (name == "Category") return g_variant_new_string("ApplicationStatus");
    if (name == "Id") return g_variant_new_string(id.c_str());
    if (name == "Title") return g_variant_new_string(title.c_str());
    if (name == "Status") return g_variant_new_string("Active");
    if (name == "WindowId") return g_variant_new_int32(0);
    // Empty names leave the tray to draw IconPixmap.
    if (name == "IconName" || name == "OverlayIconName" || name == "AttentionIconName")
      return g_variant_new_string("");
    if (name == "IconPixmap") return IconVariant();
    if (name == "ToolTip") {
      GVariantBuilder none;
      g_variant_builder_init(&none, G_VARIANT_TYPE("a(iiay)"));
      // The fields are icon name, icon pixmaps, title and text; only the title is filled.
      return g_variant_new("(sa(iiay)ss)", "", &none, title.c_str(), "");
    }
    // False asks the tray to send Activate for a plain click instead of opening the menu.
    if (name == "ItemIsMenu") return g_variant_new_boolean(FALSE);
    if (name == "Menu") return g_variant_new_object_path(kMenuPath);
    return nullptr;
  }

  // Static because these values are the same for any item.
  static GVariant* MenuProperty(const std::string& name) {
    if (name == "Version") return g_variant_new_uint32(3);
    if (name == "TextDirection") return g_variant_new_string("ltr");
    if (name == "Status") return g_variant_new_string("normal");
    // A length of 0 makes an empty array, and the null pointer is allowed with it.
    if (name == "IconThemePath") return g_variant_new_strv(nullptr, 0);
    return nullptr;
  }

  // Both objects share this handler, and the interface name decides which side gets the call.
  static void OnCall(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                     const gchar* method, GVariant* params, GDBusMethodInvocation* invocation,
                     gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    if (std::string(interface) == kMenuInterface)
      impl->HandleMenu(method, params, invocation);
    else
      impl->HandleItem(method, params, invocation);
  }

  static GVariant* OnGetProperty(GDBusConnection*, const gchar*, const gchar*, const gchar* interface,
                                 const gchar* name, GError** error, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    GVariant* v = std::string(interface) == kMenuInterface ? MenuProperty(name) : impl->ItemProperty(name);
    // GDBus requires the error to be set whenever a getter returns null.
    if (!v) g_set_error(error, G_DBUS_ERROR, G_DBUS_ERROR_INVALID_ARGS, "no property %s", name);
    return v;
  }

  // Reports changes only. If no watcher runs at the start, the vanished handler asks for false
  // while shown is already false, and the callback stays quiet.
  void SetShown(bool now) {
    if (shown == now) return;
    shown = now;
    if (callbacks.shownChanged) callbacks.shownChanged(now);
  }

  // Runs from the main loop even for a cancelled call, possibly after Stop has freed the Impl.
  // Nothing may therefore use self before the cancelled check.
  static void OnRegistered(GObject* source, GAsyncResult* result, gpointer self) {
    GErrorRef error;
    const GVariantRef reply(
        g_dbus_connection_call_finish(G_DBUS_CONNECTION(source), result, error.replace()));
    if (g_error_matches(error.get(), G_IO_ERROR, G_IO_ERROR_CANCELLED)) return;  // stopped: self is gone
    // Any other failure, such as the timeout, leaves the shown state as it was.
    if (!reply) return;
    static_cast<Impl*>(self)->SetShown(true);
  }

  // Runs each time the watcher's name gains an owner, so a restarted tray gets the item registered
  // again. The call is asynchronous to keep the main loop free, and the item counts as shown only
  // once OnRegistered has the reply.
  static void OnWatcherAppeared(GDBusConnection* bus, const gchar*, const gchar*, gpointer self) {
    auto* impl = static_cast<Impl*>(self);
    g_dbus_connection_call(bus, kWatcherName, kWatcherPath, kWatcherName, "RegisterStatusNotifierItem",
                           g_variant_new("(s)", impl->busName.c_str()), nullptr, G_DBUS_CALL_FLAGS_NONE,
                           kCallTimeoutMs, impl->cancellable.get(), OnRegistered, impl);
  }

  static void OnWatcherVanished(GDBusConnection*, const gchar*, gpointer self) {
    static_cast<Impl*>(self)->SetShown(false);
  }
};

StatusItem::StatusItem() = default;

StatusItem::~StatusItem() {
  Stop();
}

// Returns false without a session bus. True does not mean that the icon is visible: that comes
// later through shownChanged, from the main loop. The objects are exported before the watch
// starts, so a tray that hears of the item can read it at once.
bool StatusItem::Start(const std::string& id, const std::string& title, std::vector<StatusPixmap> icon,
                       Callbacks callbacks) {
  // Allows a second Start, which replaces the running item.
  Stop();
  GObjectRef<GDBusConnection> connection(g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, nullptr));
  if (!connection) return false;
  // The plain pointer stays usable after the owning reference has moved into impl.
  GDBusConnection* bus = connection.get();
  auto impl = std::make_unique<Impl>();
  impl->bus = std::move(connection);
  impl->cancellable.reset(g_cancellable_new());
  impl->id = id;
  impl->title = title;
  impl->icon = std::move(icon);
  impl->callbacks = std::move(callbacks);

  // Shared by all items of the process, so a second item or a restart gets a name of its own:
  // process 4711 asks for names ending in -4711-1, then -4711-2.
  static std::atomic<int> serial{0};
  impl->busName = "org.kde.StatusNotifierItem-" + std::to_string(::getpid()) + "-" + std::to_string(++serial);
  impl->info.reset(g_dbus_node_info_new_for_xml(kIntrospection, nullptr));
  // There is no setter, as the properties are all declared read-only.
  static const GDBusInterfaceVTable vtable = {Impl::OnCall, Impl::OnGetProperty, nullptr, {}};
  impl->itemObject = g_dbus_connection_register_object(bus, kItemPath, impl->info.get()->interfaces[0],
                                                       &vtable, impl.get(), nullptr, nullptr);
  impl->menuObject = g_dbus_connection_register_object(bus, kMenuPath, impl->info.get()->interfaces[1],
                                                       &vtable, impl.get(), nullptr, nullptr);
  // Synchronous, so that the name has been asked for before the watch can lead to announcing it to
  // the watcher.
  GVariantRef(g_dbus_connection_call_sync(
      bus, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
      g_variant_new("(su)", impl->busName.c_str(), 4u /* do not queue */), G_VARIANT_TYPE("(u)"),
      G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr));
  // Moving the unique_ptr leaves the Impl where it is, so the address already given to GDBus stays
  // good. The watch comes after this because its id is stored through m_impl.
  m_impl = std::move(impl);
  // Reports the watcher present at once when it is there now, and every later
  // coming and going.
  m_impl->watch =
      g_bus_watch_name_on_connection(bus, kWatcherName, G_BUS_NAME_WATCHER_FLAGS_NONE,
                                     Impl::OnWatcherAppeared, Impl::OnWatcherVanished, m_impl.get(), nullptr);
  return true;
}

// Does nothing when not started, so repeated calls are fine. The register call, the watch and both
// objects hold the Impl's address, so they are withdrawn first and the Impl is freed last.
void StatusItem::Stop() {
  if (!m_impl) return;
  Impl& impl = *m_impl;
  g_cancellable_cancel(impl.cancellable.get());
  g_bus_unwatch_name(impl.watch);
  g_dbus_connection_unregister_object(impl.bus.get(), impl.itemObject);
  g_dbus_connection_unregister_object(impl.bus.get(), impl.menuObject);
  // Leaving the name tells the watcher that the item is gone.
  GVariantRef(g_dbus_connection_call_sync(impl.bus.get(), "org.freedesktop.DBus", "/org/freedesktop/DBus",
                                          "org.freedesktop.DBus", "ReleaseName",
                                          g_variant_new("(s)", impl.busName.c_str()), G_VARIANT_TYPE("(u)"),
                                          G_DBUS_CALL_FLAGS_NONE, kCallTimeoutMs, nullptr, nullptr));
  m_impl.reset();
}

// False before Start, after Stop and until a watcher has accepted the item.
bool StatusItem::Shown() const {
  return m_impl && m_impl->shown;
}

// Embedding a tray icon works through X11 windows, so any other GDK backend gives false, as does
// having no display open yet.
bool EmbeddedTrayPossible() {
  GdkDisplay* display = gdk_display_get_default();
  return display && GDK_IS_X11_DISPLAY(display);
}

}  // namespace kivo::platform
