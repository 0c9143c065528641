// Moves and presses the pointer of a KWin session as a user's mouse would,
// through KWin's fake-input protocol, so that native Wayland windows and
// XWayland's get the events alike:
//   kwin_pointer move X Y          (the session's logical coordinates)
//   kwin_pointer press|release|click [1|2|3]
//   kwin_pointer hold              (stays, see below)
// KWin offers a pointer to windows only while some input device has one,
// and the virtual session's only devices are these clients: without one
// that stays, each short call would give the seat a pointer and take it away
// again before a window could bind it. "hold" prints "ready" once its device
// exists and then stays until the session ends.
// A mouse moves by steps, and programs that follow the pointer's own motion
// (the relative-pointer protocol) see only those: KWin sends none for a jump
// to a place. So "move" goes by the step from where the last move left the
// pointer, kept in the file KIVO_KWIN_POINTER_AT names, and then to the
// place itself, which lands it there whatever the pointer did meanwhile.
#include <linux/input-event-codes.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <wayland-client.h>

#include "fake-input-client-protocol.h"

static struct org_kde_kwin_fake_input* fake_input;

static void Global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, org_kde_kwin_fake_input_interface.name) == 0 && version >= 3) {
    fake_input = wl_registry_bind(registry, name, &org_kde_kwin_fake_input_interface, 3);
  }
}

static void GlobalRemove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}

static const struct wl_registry_listener kRegistry = {Global, GlobalRemove};

static int Usage(const char* program) {
  fprintf(stderr, "usage: %s move X Y | press|release|click [1|2|3] | hold\n", program);
  return 2;
}

// Mouse buttons as X numbers them.
static int Button(int argc, char** argv, uint32_t* code) {
  const int number = argc > 2 ? atoi(argv[2]) : 1;
  switch (number) {
    case 1:
      *code = BTN_LEFT;
      return 1;
    case 2:
      *code = BTN_MIDDLE;
      return 1;
    case 3:
      *code = BTN_RIGHT;
      return 1;
    default:
      return 0;
  }
}

int main(int argc, char** argv) {
  if (argc < 2) return Usage(argv[0]);
  const char* action = argv[1];
  uint32_t button = 0;
  if (strcmp(action, "hold") == 0) {
  } else if (strcmp(action, "move") == 0) {
    if (argc != 4) return Usage(argv[0]);
  } else if (strcmp(action, "press") == 0 || strcmp(action, "release") == 0 || strcmp(action, "click") == 0) {
    if (!Button(argc, argv, &button)) return Usage(argv[0]);
  } else {
    return Usage(argv[0]);
  }
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "kwin_pointer: no Wayland display\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistry, NULL);
  wl_display_roundtrip(display);
  if (!fake_input) {
    fprintf(stderr, "kwin_pointer: the compositor offers no org_kde_kwin_fake_input 3 to this program\n");
    return 1;
  }
  org_kde_kwin_fake_input_authenticate(fake_input, "Kivo tests", "to move the pointer");
  const char* at = getenv("KIVO_KWIN_POINTER_AT");
  if (strcmp(action, "hold") == 0) {
    if (wl_display_roundtrip(display) < 0) return 1;
    printf("ready\n");
    fflush(stdout);
    while (wl_display_dispatch(display) >= 0) {
    }
  } else if (strcmp(action, "move") == 0) {
    const double x = atof(argv[2]), y = atof(argv[3]);
    double fromX = 0, fromY = 0;
    FILE* last = at ? fopen(at, "r") : NULL;
    if (last && fscanf(last, "%lf %lf", &fromX, &fromY) == 2) {
      org_kde_kwin_fake_input_pointer_motion(fake_input, wl_fixed_from_double(x - fromX),
                                             wl_fixed_from_double(y - fromY));
    }
    if (last) fclose(last);
    org_kde_kwin_fake_input_pointer_motion_absolute(fake_input, wl_fixed_from_double(x),
                                                    wl_fixed_from_double(y));
    FILE* now = at ? fopen(at, "w") : NULL;
    if (now) {
      fprintf(now, "%g %g\n", x, y);
      fclose(now);
    }
  } else {
    if (strcmp(action, "release") != 0) {
      org_kde_kwin_fake_input_button(fake_input, button, WL_POINTER_BUTTON_STATE_PRESSED);
    }
    if (strcmp(action, "press") != 0) {
      org_kde_kwin_fake_input_button(fake_input, button, WL_POINTER_BUTTON_STATE_RELEASED);
    }
  }
  // Returns once the compositor has taken the events in.
  const int ok = wl_display_roundtrip(display) >= 0;
  org_kde_kwin_fake_input_destroy(fake_input);
  wl_registry_destroy(registry);
  wl_display_disconnect(display);
  return ok ? 0 : 1;
}
