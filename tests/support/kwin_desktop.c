// The desktop of a KWin session without a shell: one plain colour behind
// every window on each output, as the other sessions of the tests show it,
// so that pictures of the screen show the clock's edges and shadow.
//   kwin_desktop RRGGBB
// Prints "ready" once it is shown on every output. It takes neither clicks
// nor keys.
#include <gtk-layer-shell/gtk-layer-shell.h>
#include <gtk/gtk.h>
#include <stdio.h>

static GdkRGBA colour;
static int waiting;

static gboolean Draw(GtkWidget* widget, cairo_t* cr, gpointer data) {
  (void)widget, (void)data;
  gdk_cairo_set_source_rgba(cr, &colour);
  cairo_paint(cr);
  return TRUE;
}

static gboolean Mapped(GtkWidget* widget, GdkEvent* event, gpointer data) {
  (void)widget, (void)event, (void)data;
  if (--waiting == 0) {
    printf("ready\n");
    fflush(stdout);
  }
  return FALSE;
}

int main(int argc, char** argv) {
  gdk_set_allowed_backends("wayland");
  gtk_init(&argc, &argv);
  char spec[8];
  if (argc != 2 || snprintf(spec, sizeof spec, "#%s", argv[1]) != 7 || !gdk_rgba_parse(&colour, spec)) {
    fprintf(stderr, "usage: kwin_desktop RRGGBB\n");
    return 2;
  }
  if (!gtk_layer_is_supported()) {
    fprintf(stderr, "kwin_desktop: the compositor offers no layer surfaces\n");
    return 1;
  }
  GdkDisplay* display = gdk_display_get_default();
  waiting = gdk_display_get_n_monitors(display);
  for (int i = 0, n = waiting; i < n; ++i) {
    GtkWindow* window = GTK_WINDOW(gtk_window_new(GTK_WINDOW_TOPLEVEL));
    gtk_layer_init_for_window(window);
    gtk_layer_set_namespace(window, "desktop");
    gtk_layer_set_layer(window, GTK_LAYER_SHELL_LAYER_BACKGROUND);
    gtk_layer_set_monitor(window, gdk_display_get_monitor(display, i));
    for (int edge = 0; edge < GTK_LAYER_SHELL_EDGE_ENTRY_NUMBER; ++edge)
      gtk_layer_set_anchor(window, (GtkLayerShellEdge)edge, TRUE);
    gtk_layer_set_exclusive_zone(window, -1);
    gtk_layer_set_keyboard_mode(window, GTK_LAYER_SHELL_KEYBOARD_MODE_NONE);
    g_signal_connect(window, "draw", G_CALLBACK(Draw), NULL);
    g_signal_connect(window, "map-event", G_CALLBACK(Mapped), NULL);
    // No input region: clicks on the desktop reach nothing, as on a bare one.
    cairo_region_t* none = cairo_region_create();
    gtk_widget_input_shape_combine_region(GTK_WIDGET(window), none);
    cairo_region_destroy(none);
    gtk_widget_show(GTK_WIDGET(window));
  }
  gtk_main();
  return 0;
}
