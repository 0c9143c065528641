// The clock in a GNOME Shell session (tests/run-in-gnome.sh): on XWayland,
// since mutter offers no layer of its own, and without the AppIndicator
// extension, so without any tray.

#include "clock/options_dialog.h"
#include "clock/tests/clock_fixture.h"
#include "tests/support/compositor_probe.h"

#include <gtest/gtest.h>
#include <wx/checkbox.h>

using namespace kivo::test;

TEST_F(ClockFixture, ClickThroughItemSaysTheDesktopCannot) {
  ASSERT_EQ(Compositor(), "gnome");
  StartClock("[选项]\n有影无形=0\n");
  const auto entries = frame->Menu().MenuEntries();
  ASSERT_GT(entries.size(), 1u);
  EXPECT_EQ(entries[1].label, "有影无形（此桌面不支持）(&h)");
  EXPECT_FALSE(entries[1].enabled);
  EXPECT_FALSE(frame->Menu().Item(ClockCommand::ClickThrough)->IsEnabled());
  // Chosen from the tray's copy of the menu all the same, it does nothing.
  frame->Menu().RunEntry(1);
  Pump(200);
  EXPECT_EQ(frame->Host().Settings().m_clickThrough, 0);
  // The other items are as everywhere.
  EXPECT_EQ(entries[2].label, "总在最前(&T)");
  EXPECT_TRUE(entries[2].enabled);
}

TEST_F(ClockFixture, OptionsSayTheDesktopCannotClickThrough) {
  StartClock("[选项]\n有影无形=0\n");
  KivoOption dialog(frame, frame->Host());
  auto* box = wxDynamicCast(wxWindow::FindWindowByName(wxS("ID_CHECKBOX_SHADOW"), &dialog), wxCheckBox);
  ASSERT_NE(box, nullptr);
  EXPECT_EQ(box->GetLabel(), wxString::FromUTF8("有影无形（此桌面不支持）"));
  EXPECT_FALSE(box->IsEnabled());
}

TEST_F(ClockFixture, NoTrayWithoutTheExtension) {
  StartClock();
  // The notices then point at a second start, not at a tray.
  EXPECT_FALSE(frame->Host().TrayShown());
}
