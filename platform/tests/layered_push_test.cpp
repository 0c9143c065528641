// A layered window's way to the screen: the changed pixels of a tick go
// straight into its X window through a graphics context and an image header
// kept with the window, while the pictures it shows take turns (each update
// hands back the one before for reuse) and change their size now and then.
// Run once at scale 1 (pushed) and once under GDK_SCALE=2 (painted instead).

#include "platform/layered_window.h"
#include "tests/support/gui_support.h"
#include "tests/support/x11_probe.h"

#include <gtest/gtest.h>
#include <wx/frame.h>

#include <algorithm>
#include <cstdint>
#include <cstring>

using namespace kivo::test;

namespace {

void Fill(kivo::Picture& picture, uint32_t argb) {
  for (int y = 0; y < picture.Height(); ++y) {
    auto* row = reinterpret_cast<uint32_t*>(picture.Data() + static_cast<size_t>(y) * picture.Stride());
    std::fill(row, row + picture.Width(), argb);
  }
  picture.MarkDirty();
}

}  // namespace

TEST(LayeredPushTest, PicturesTakingTurnsAndANewSizeShowWhatTheyHold) {
  X11Probe probe;
  auto* frame = new wxFrame(nullptr, wxID_ANY, "layered-push", wxPoint(40, 40), wxSize(10, 10),
                            wxFRAME_TOOL_WINDOW | wxFRAME_NO_TASKBAR | wxBORDER_NONE);
  kivo::platform::MakeLayered(frame, "KivoPushTest");
  const int scale = kivo::platform::DeviceScale(frame);
  kivo::Picture spare;
  const struct {
    int width, height;
    uint32_t rgb;
  } steps[] = {
      {120, 60, 0xC02020}, {120, 60, 0x20C020}, {120, 60, 0x2020C0}, {120, 60, 0xC0C020}, {200, 90, 0x20C0C0},
      {200, 90, 0xC020C0}, {200, 90, 0x808080}, {120, 60, 0x204080}, {120, 60, 0x804020},
  };
  bool shown = false;
  for (const auto& s : steps) {
    SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height << " " << std::hex << s.rgb);
    kivo::Picture next = spare.IsOk() && spare.Width() == s.width && spare.Height() == s.height
                             ? std::move(spare)
                             : kivo::Picture(s.width, s.height);
    Fill(next, 0xFF000000u | s.rgb);
    spare = kivo::platform::UpdateLayered(frame, std::move(next), 255, scale);
    if (!shown) {
      frame->Show();
      kivo::platform::PlaceWindow(frame, 40, 40);
      shown = true;
    }
    const auto showsIt = [&] {
      // The screen has the picture's pixels one to one, at the scale's place.
      const Rect g{40 * scale, 40 * scale, s.width, s.height};
      const auto pixels = probe.Grab(g);
      return !pixels.empty() &&
             std::all_of(pixels.begin(), pixels.end(), [&](uint32_t p) { return p == s.rgb; });
    };
    EXPECT_TRUE(PumpUntil(showsIt, 5000)) << "the window does not show its picture";
  }
  frame->Destroy();
  Pump(100);
}
