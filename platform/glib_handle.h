#pragma once
// Move-only owners of GLib's reference-counted and allocated things.

#include "core/unique_handle.h"

#include <gio/gio.h>

namespace kivo::platform {

template <typename T>
using GObjectRef = UniquePointer<T, g_object_unref>;
using GVariantRef = UniquePointer<GVariant, g_variant_unref>;
using GErrorRef = UniquePointer<GError, g_error_free>;
using GChars = UniquePointer<gchar, g_free>;
using GNodeInfoRef = UniquePointer<GDBusNodeInfo, g_dbus_node_info_unref>;

}  // namespace kivo::platform
