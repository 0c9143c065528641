// An ordinary window of another program, for the tests that look at the
// clock from outside: opaque, of one colour, and it writes down what reaches
// it, one line each, flushed at once:
//   ready                 when it is on screen
//   press B X Y           a button press at window coordinates X,Y
//   focus in | focus out  the keyboard focus coming and going
//   click_target LOG WIDTHxHEIGHT RRGGBB [--maximized] [--title TITLE]
// On a Wayland session it runs on GDK's Wayland backend, as a native program
// there would; elsewhere on X11.

#include <gtk/gtk.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

struct Target {
  FILE* log = nullptr;
  double red = 0, green = 0, blue = 0;
};

void Write(Target& target, const std::string& line) {
  std::fprintf(target.log, "%s\n", line.c_str());
  std::fflush(target.log);
}

gboolean OnDraw(GtkWidget*, cairo_t* cr, gpointer data) {
  const Target& target = *static_cast<Target*>(data);
  cairo_set_source_rgb(cr, target.red, target.green, target.blue);
  cairo_paint(cr);
  return TRUE;
}

gboolean OnPress(GtkWidget*, GdkEventButton* event, gpointer data) {
  if (event->type != GDK_BUTTON_PRESS) return FALSE;
  Write(*static_cast<Target*>(data), "press " + std::to_string(event->button) + " " +
                                         std::to_string(static_cast<int>(event->x)) + " " +
                                         std::to_string(static_cast<int>(event->y)));
  return TRUE;
}

gboolean OnFocus(GtkWidget*, GdkEventFocus* event, gpointer data) {
  Write(*static_cast<Target*>(data), event->in ? "focus in" : "focus out");
  return FALSE;
}

gboolean OnMapped(GtkWidget*, GdkEvent*, gpointer data) {
  Write(*static_cast<Target*>(data), "ready");
  return FALSE;
}

int Usage() {
  std::fprintf(stderr, "usage: click_target LOG WIDTHxHEIGHT RRGGBB [--maximized] [--title TITLE]\n");
  return 2;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 4) return Usage();
  int width = 0, height = 0;
  unsigned colour = 0;
  if (std::sscanf(argv[2], "%dx%d", &width, &height) != 2 || width <= 0 || height <= 0) return Usage();
  if (std::sscanf(argv[3], "%6x", &colour) != 1) return Usage();
  bool maximized = false;
  const char* title = "click target";
  for (int i = 4; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--maximized"))
      maximized = true;
    else if (!std::strcmp(argv[i], "--title") && i + 1 < argc)
      title = argv[++i];
    else
      return Usage();
  }
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  gdk_set_allowed_backends(wayland && *wayland ? "wayland" : "x11");
  gtk_init(&argc, &argv);

  Target target;
  target.log = std::fopen(argv[1], "a");
  if (!target.log) {
    std::perror(argv[1]);
    return 1;
  }
  target.red = ((colour >> 16) & 0xFF) / 255.0;
  target.green = ((colour >> 8) & 0xFF) / 255.0;
  target.blue = (colour & 0xFF) / 255.0;

  GtkWidget* window = gtk_window_new(GTK_WINDOW_TOPLEVEL);
  gtk_window_set_title(GTK_WINDOW(window), title);
  gtk_window_set_default_size(GTK_WINDOW(window), width, height);
  if (maximized) gtk_window_maximize(GTK_WINDOW(window));
  GtkWidget* area = gtk_drawing_area_new();
  gtk_widget_add_events(area, GDK_BUTTON_PRESS_MASK);
  gtk_container_add(GTK_CONTAINER(window), area);
  g_signal_connect(area, "draw", G_CALLBACK(OnDraw), &target);
  g_signal_connect(area, "button-press-event", G_CALLBACK(OnPress), &target);
  g_signal_connect(window, "focus-in-event", G_CALLBACK(OnFocus), &target);
  g_signal_connect(window, "focus-out-event", G_CALLBACK(OnFocus), &target);
  g_signal_connect(window, "map-event", G_CALLBACK(OnMapped), &target);
  g_signal_connect(window, "destroy", G_CALLBACK(gtk_main_quit), nullptr);
  gtk_widget_show_all(window);
  gtk_main();
  std::fclose(target.log);
  return 0;
}
