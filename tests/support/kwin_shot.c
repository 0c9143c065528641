// Writes the whole of a KWin session's screen as a PNG:
//   kwin_shot out.png
// through KWin's ScreenShot2 bus interface, which sends the pixels down a
// pipe and says their layout in its answer.
#include <errno.h>
#include <fcntl.h>
#include <gdk-pixbuf/gdk-pixbuf.h>
#include <gio/gio.h>
#include <gio/gunixfdlist.h>
#include <glib-unix.h>
#include <stdio.h>
#include <string.h>
#include <unistd.h>

// QImage's formats as the answer names them.
enum { kRgb32 = 4, kArgb32 = 5, kArgb32Premultiplied = 6, kRgbx8888 = 16, kRgba8888 = 17 };
enum { kRgba8888Premultiplied = 18 };

static guint32 Number(GVariant* results, const char* key) {
  guint32 value = 0;
  if (!g_variant_lookup(results, key, "u", &value)) g_variant_lookup(results, key, "i", &value);
  return value;
}

// Reads the pipe to its end, which comes once the picture is written.
static GByteArray* ReadAll(int fd) {
  GByteArray* data = g_byte_array_new();
  guint8 block[65536];
  for (;;) {
    const ssize_t n = read(fd, block, sizeof block);
    if (n > 0) {
      g_byte_array_append(data, block, (guint)n);
    } else if (n == 0) {
      return data;
    } else if (errno != EINTR) {
      g_byte_array_unref(data);
      return NULL;
    }
  }
}

// One pixel as straight RGBA; the screen is opaque, but a premultiplied
// format keeps its meaning where it is not.
static void ToRgba(const guint8* in, guint32 format, guint8* out) {
  guint8 r, g, b, a;
  switch (format) {
    case kRgb32:
    case kArgb32:
    case kArgb32Premultiplied:  // 0xAARRGGBB in the machine's order
      b = in[0], g = in[1], r = in[2], a = format == kRgb32 ? 255 : in[3];
      break;
    default:  // the bytes R, G, B, A
      r = in[0], g = in[1], b = in[2], a = format == kRgbx8888 ? 255 : in[3];
      break;
  }
  if ((format == kArgb32Premultiplied || format == kRgba8888Premultiplied) && a > 0 && a < 255) {
    r = (guint8)MIN(255, r * 255 / a), g = (guint8)MIN(255, g * 255 / a), b = (guint8)MIN(255, b * 255 / a);
  }
  out[0] = r, out[1] = g, out[2] = b, out[3] = a;
}

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: %s out.png\n", argv[0]);
    return 2;
  }
  GError* error = NULL;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, NULL, &error);
  if (!bus) {
    fprintf(stderr, "kwin_shot: %s\n", error->message);
    return 1;
  }
  int fds[2];
  if (!g_unix_open_pipe(fds, FD_CLOEXEC, &error)) {
    fprintf(stderr, "kwin_shot: %s\n", error->message);
    return 1;
  }
  GUnixFDList* sent = g_unix_fd_list_new_from_array(&fds[1], 1);  // takes the write end
  GVariantBuilder options;
  g_variant_builder_init(&options, G_VARIANT_TYPE("a{sv}"));
  g_variant_builder_add(&options, "{sv}", "include-cursor", g_variant_new_boolean(FALSE));
  g_variant_builder_add(&options, "{sv}", "native-resolution", g_variant_new_boolean(FALSE));
  GVariant* reply = g_dbus_connection_call_with_unix_fd_list_sync(
      bus, "org.kde.KWin", "/org/kde/KWin/ScreenShot2", "org.kde.KWin.ScreenShot2", "CaptureWorkspace",
      g_variant_new("(a{sv}h)", &options, 0), G_VARIANT_TYPE("(a{sv})"), G_DBUS_CALL_FLAGS_NONE, 10000, sent,
      NULL, NULL, &error);
  g_object_unref(sent);
  if (!reply) {
    fprintf(stderr, "kwin_shot: %s\n", error->message);
    return 1;
  }
  GVariant* results = g_variant_get_child_value(reply, 0);
  const guint32 width = Number(results, "width"), height = Number(results, "height");
  const guint32 stride = Number(results, "stride"), format = Number(results, "format");
  GByteArray* data = ReadAll(fds[0]);
  if (!data || width == 0 || height == 0 || stride < width * 4 || data->len < (gsize)stride * height ||
      format < kRgb32 || (format > kArgb32Premultiplied && format < kRgbx8888) ||
      format > kRgba8888Premultiplied) {
    fprintf(stderr, "kwin_shot: no picture (%ux%u, stride %u, format %u, %u bytes)\n", width, height, stride,
            format, data ? data->len : 0);
    return 1;
  }
  GdkPixbuf* picture = gdk_pixbuf_new(GDK_COLORSPACE_RGB, TRUE, 8, (int)width, (int)height);
  guint8* pixels = gdk_pixbuf_get_pixels(picture);
  const int rowstride = gdk_pixbuf_get_rowstride(picture);
  for (guint32 y = 0; y < height; ++y) {
    for (guint32 x = 0; x < width; ++x) {
      ToRgba(data->data + (gsize)y * stride + x * 4, format, pixels + (gsize)y * rowstride + x * 4);
    }
  }
  // The tests read it at once: speed over size.
  if (!gdk_pixbuf_save(picture, argv[1], "png", &error, "compression", "1", NULL)) {
    fprintf(stderr, "kwin_shot: %s\n", error->message);
    return 1;
  }
  return 0;
}
