// The clock's menu asked for by a panel (the status item's ContextMenu) on
// a layer surface, whose place only the clock knows: it opens at the
// panel's point, seen in the compositor's screen shots.

#include "clock/tests/program_run.h"
#include "tests/support/compositor_probe.h"

#include <gio/gio.h>
#include <gtest/gtest.h>

#include <string>

using namespace kivo::test;

namespace {

int Luma(uint32_t c) {
  return (299 * ((c >> 16) & 0xFF) + 587 * ((c >> 8) & 0xFF) + 114 * (c & 0xFF)) / 1000;
}

// Most of the area right of and below (x, y) is light, as a menu there is.
bool MenuAt(const kivo::Picture& shot, int x, int y) {
  int light = 0, all = 0;
  for (int sy = y + 30; sy < y + 110 && sy < shot.Height(); sy += 2)
    for (int sx = x + 24; sx < x + 104 && sx < shot.Width(); sx += 2, ++all)
      light += Luma(reinterpret_cast<const uint32_t*>(shot.Data() + sy * shot.Stride())[sx]) > 180;
  return all && light > all * 6 / 10;
}

bool AskForTheMenu(int pid, int x, int y) {
  GError* error = nullptr;
  GDBusConnection* bus = g_bus_get_sync(G_BUS_TYPE_SESSION, nullptr, &error);
  if (!bus) {
    g_clear_error(&error);
    return false;
  }
  const std::string name = "org.kde.StatusNotifierItem-" + std::to_string(pid) + "-1";
  GVariant* reply = g_dbus_connection_call_sync(
      bus, name.c_str(), "/StatusNotifierItem", "org.kde.StatusNotifierItem", "ContextMenu",
      g_variant_new("(ii)", x, y), nullptr, G_DBUS_CALL_FLAGS_NONE, 5000, nullptr, &error);
  g_clear_error(&error);
  if (reply) g_variant_unref(reply);
  g_object_unref(bus);
  return reply != nullptr;
}

class LayerMenuTest : public ::testing::Test, protected ClockProgram {};

}  // namespace

TEST_F(LayerMenuTest, APanelsMenuRequestOpensTheMenuAtItsPoint) {
  if (Compositor().empty()) GTEST_SKIP() << "needs a Wayland session's runner";
  WriteFile(work / "KivoConfig.ini", "[位置]\nX=600\nY=400\n");
  const kivo::Picture before = CompositorShot();
  ASSERT_TRUE(before.IsOk()) << "no screen shot";
  ASSERT_FALSE(MenuAt(before, 200, 100)) << "something light is there already";
  auto clock = Start(ProgramPath("KivoClock"));
  // The item is on the bus once the clock is up.
  bool asked = false;
  ASSERT_TRUE(
      WaitFor([&] { return (asked = AskForTheMenu(clock->pid(), 200, 100)) || !clock->Running(); }, 10000));
  ASSERT_TRUE(asked) << "the clock's status item did not answer";
  EXPECT_TRUE(WaitFor([&] { return MenuAt(CompositorShot(), 200, 100); }, 5000))
      << "no menu at the panel's point 200,100";
}
