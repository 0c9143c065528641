// Which display backend the programs ask the toolkit for, by the session's
// environment and by what its compositor offers.

#include "platform/process.h"

#include <gtest/gtest.h>

namespace {

using kivo::platform::DisplayBackend;

// Each row gives ChooseBackend three environment values and a probe, then checks both the choice
// and whether the probe was called.
TEST(BackendChoiceTest, WaylandOnlyWhereTheCompositorOffersLayerSurfacesAndNothingAsksForX11) {
  struct Row {
    const char* what;
    // nullptr is an unset variable, as getenv reports it, while "" is one that is set but empty.
    const char* waylandDisplay;
    const char* kivoBackend;
    const char* gdkBackend;
    bool layerShell;
    DisplayBackend expected;
    bool asked;  // whether the compositor was asked
  };
  // Rows expected not to ask have layerShell true, so their X11 result can come only from the
  // environment. GDK_BACKEND is read as a list of whole names: "x11,wayland" and "*" allow
  // Wayland, "waylandx" does not.
  const Row rows[] = {
      {"sway or KWin", "wayland-1", nullptr, nullptr, true, DisplayBackend::Wayland, true},
      {"GNOME without layer surfaces", "wayland-0", nullptr, nullptr, false, DisplayBackend::X11, true},
      {"an X11 session", nullptr, nullptr, nullptr, true, DisplayBackend::X11, false},
      {"an empty WAYLAND_DISPLAY", "", nullptr, nullptr, true, DisplayBackend::X11, false},
      {"KIVO_BACKEND=x11", "wayland-1", "x11", nullptr, true, DisplayBackend::X11, false},
      {"KIVO_BACKEND of another value", "wayland-1", "wayland", nullptr, true, DisplayBackend::Wayland, true},
      {"GDK_BACKEND=x11", "wayland-1", nullptr, "x11", true, DisplayBackend::X11, false},
      {"GDK_BACKEND=wayland", "wayland-1", nullptr, "wayland", true, DisplayBackend::Wayland, true},
      {"GDK_BACKEND with wayland second", "wayland-1", nullptr, "x11,wayland", true, DisplayBackend::Wayland,
       true},
      {"GDK_BACKEND=*", "wayland-1", nullptr, "*", true, DisplayBackend::Wayland, true},
      {"GDK_BACKEND naming waylandish", "wayland-1", nullptr, "waylandx", true, DisplayBackend::X11, false},
      {"GDK_BACKEND=wayland on GNOME", "wayland-0", nullptr, "wayland", false, DisplayBackend::X11, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Declared inside the loop so that one row's probe cannot count for the next.
    bool asked = false;
    EXPECT_EQ(kivo::platform::ChooseBackend(row.waylandDisplay, row.kivoBackend, row.gdkBackend,
                                            [&] {
                                              asked = true;
                                              return row.layerShell;
                                            }),
              row.expected);
    // Once the environment has settled on X11, the compositor must not be contacted at all.
    EXPECT_EQ(asked, row.asked);
  }
}

}  // namespace
