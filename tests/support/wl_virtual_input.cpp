// A pointer and a keyboard for a wlroots compositor that has no input
// devices (the headless backend): made through the virtual-pointer and
// virtual-keyboard protocols, so that the seat offers both to its clients
// and a press reaches them as from a mouse. Reads commands, one a line,
// from the FIFO IN and answers each on the FIFO OUT once the compositor has
// handled it ("ok", or "error ..."):
//   move X Y            (layout coordinates)
//   press B | release B (1 left, 2 middle, 3 right)
//   wl_virtual_input WIDTH HEIGHT IN OUT   (the layout's size)
// The two protocols' interfaces are written out here: Debian ships neither
// protocol's description.

#include <linux/input-event-codes.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>
#include <xkbcommon/xkbcommon.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <sstream>
#include <string>

namespace {

const wl_message kPointerRequests[] = {
    {"motion", "uff", nullptr},   {"motion_absolute", "uuuuu", nullptr},
    {"button", "uuu", nullptr},   {"axis", "uuf", nullptr},
    {"frame", "", nullptr},       {"axis_source", "u", nullptr},
    {"axis_stop", "uu", nullptr}, {"axis_discrete", "uufi", nullptr},
    {"destroy", "", nullptr},
};
const wl_interface kPointerInterface{"zwlr_virtual_pointer_v1", 1, 9, kPointerRequests, 0, nullptr};
enum PointerRequest { kMotionAbsolute = 1, kButton = 2, kFrame = 4 };

const wl_interface* kPointerTypes[] = {&wl_seat_interface, &kPointerInterface};
const wl_message kPointerManagerRequests[] = {{"create_virtual_pointer", "?on", kPointerTypes}};
const wl_interface kPointerManagerInterface{"zwlr_virtual_pointer_manager_v1", 1, 1,
                                            kPointerManagerRequests,           0, nullptr};

const wl_message kKeyboardRequests[] = {{"keymap", "uhu", nullptr},
                                        {"key", "uuu", nullptr},
                                        {"modifiers", "uuuu", nullptr},
                                        {"destroy", "", nullptr}};
const wl_interface kKeyboardInterface{"zwp_virtual_keyboard_v1", 1, 4, kKeyboardRequests, 0, nullptr};
enum KeyboardRequest { kKeymap = 0 };

const wl_interface* kKeyboardTypes[] = {&wl_seat_interface, &kKeyboardInterface};
const wl_message kKeyboardManagerRequests[] = {{"create_virtual_keyboard", "on", kKeyboardTypes}};
const wl_interface kKeyboardManagerInterface{"zwp_virtual_keyboard_manager_v1", 1, 1,
                                             kKeyboardManagerRequests,          0, nullptr};

struct Globals {
  wl_seat* seat = nullptr;
  wl_proxy* pointerManager = nullptr;
  wl_proxy* keyboardManager = nullptr;
};

void OnGlobal(void* data, wl_registry* registry, uint32_t name, const char* interface, uint32_t) {
  Globals& g = *static_cast<Globals*>(data);
  if (!std::strcmp(interface, wl_seat_interface.name) && !g.seat)
    g.seat = static_cast<wl_seat*>(wl_registry_bind(registry, name, &wl_seat_interface, 1));
  else if (!std::strcmp(interface, kPointerManagerInterface.name))
    g.pointerManager = static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kPointerManagerInterface, 1));
  else if (!std::strcmp(interface, kKeyboardManagerInterface.name))
    g.keyboardManager =
        static_cast<wl_proxy*>(wl_registry_bind(registry, name, &kKeyboardManagerInterface, 1));
}
void OnGlobalRemove(void*, wl_registry*, uint32_t) {}
const wl_registry_listener kRegistryListener{OnGlobal, OnGlobalRemove};

uint32_t Now() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

// The default keymap, in a sealed memory file as the protocol hands it over.
bool SendKeymap(wl_proxy* keyboard) {
  std::unique_ptr<xkb_context, decltype(&xkb_context_unref)> context(xkb_context_new(XKB_CONTEXT_NO_FLAGS),
                                                                     xkb_context_unref);
  if (!context) return false;
  std::unique_ptr<xkb_keymap, decltype(&xkb_keymap_unref)> keymap(
      xkb_keymap_new_from_names(context.get(), nullptr, XKB_KEYMAP_COMPILE_NO_FLAGS), xkb_keymap_unref);
  if (!keymap) return false;
  std::unique_ptr<char, decltype(&std::free)> text(
      xkb_keymap_get_as_string(keymap.get(), XKB_KEYMAP_FORMAT_TEXT_V1), std::free);
  if (!text) return false;
  const size_t size = std::strlen(text.get()) + 1;
  const int fd = memfd_create("keymap", MFD_CLOEXEC);
  if (fd < 0) return false;
  const bool written = write(fd, text.get(), size) == static_cast<ssize_t>(size);
  if (written)
    wl_proxy_marshal(keyboard, kKeymap, WL_KEYBOARD_KEYMAP_FORMAT_XKB_V1, fd, static_cast<uint32_t>(size));
  close(fd);
  return written;
}

int ButtonCode(int button) {
  switch (button) {
    case 1:
      return BTN_LEFT;
    case 2:
      return BTN_MIDDLE;
    case 3:
      return BTN_RIGHT;
    default:
      return -1;
  }
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 5) {
    std::fprintf(stderr, "usage: wl_virtual_input WIDTH HEIGHT IN OUT\n");
    return 2;
  }
  const uint32_t width = static_cast<uint32_t>(std::atoi(argv[1]));
  const uint32_t height = static_cast<uint32_t>(std::atoi(argv[2]));
  // Both ends held open for reading and writing: no end of file between two
  // callers, and an answer waits in the pipe until its caller reads it.
  FILE* in = std::fopen(argv[3], "r+");
  FILE* out = std::fopen(argv[4], "r+");
  if (!in || !out || !width || !height) {
    std::fprintf(stderr, "wl_virtual_input: %s\n", std::strerror(errno));
    return 1;
  }
  wl_display* display = wl_display_connect(nullptr);
  if (!display) {
    std::fprintf(stderr, "wl_virtual_input: no Wayland display\n");
    return 1;
  }
  Globals globals;
  wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &kRegistryListener, &globals);
  wl_display_roundtrip(display);
  if (!globals.seat || !globals.pointerManager || !globals.keyboardManager) {
    std::fprintf(stderr, "wl_virtual_input: the compositor offers no virtual pointer or keyboard\n");
    return 1;
  }
  wl_proxy* pointer =
      wl_proxy_marshal_constructor(globals.pointerManager, 0, &kPointerInterface, globals.seat, nullptr);
  wl_proxy* keyboard =
      wl_proxy_marshal_constructor(globals.keyboardManager, 0, &kKeyboardInterface, globals.seat, nullptr);
  if (!SendKeymap(keyboard)) {
    std::fprintf(stderr, "wl_virtual_input: no keymap\n");
    return 1;
  }
  if (wl_display_roundtrip(display) < 0) {
    std::fprintf(stderr, "wl_virtual_input: the compositor refused the devices\n");
    return 1;
  }

  char line[256];
  while (std::fgets(line, sizeof line, in)) {
    std::istringstream words(line);
    std::string verb;
    words >> verb;
    std::string answer = "ok";
    if (verb == "move") {
      int x = -1, y = -1;
      words >> x >> y;
      if (x < 0 || y < 0 || x >= static_cast<int>(width) || y >= static_cast<int>(height)) {
        answer = "error: outside the layout";
      } else {
        wl_proxy_marshal(pointer, kMotionAbsolute, Now(), static_cast<uint32_t>(x), static_cast<uint32_t>(y),
                         width, height);
        wl_proxy_marshal(pointer, kFrame);
      }
    } else if (verb == "press" || verb == "release") {
      int button = 0;
      words >> button;
      const int code = ButtonCode(button);
      if (code < 0) {
        answer = "error: no such button";
      } else {
        wl_proxy_marshal(
            pointer, kButton, Now(), static_cast<uint32_t>(code),
            verb == "press" ? WL_POINTER_BUTTON_STATE_PRESSED : WL_POINTER_BUTTON_STATE_RELEASED);
        wl_proxy_marshal(pointer, kFrame);
      }
    } else {
      answer = "error: unknown command";
    }
    if (wl_display_roundtrip(display) < 0) answer = "error: the compositor went away";
    std::fprintf(out, "%s\n", answer.c_str());
    std::fflush(out);
    if (answer == "error: the compositor went away") return 1;
  }
  return 0;
}
