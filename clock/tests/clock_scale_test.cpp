// The clock on a screen of twice the pixels (run with GDK_SCALE=2): drawn at
// the screen's pixels, not drawn small and blown up.

#include "clock/tests/clock_fixture.h"
#include "platform/canvas.h"
#include "platform/layered_window.h"
#include "ui/clock_picture.h"
#include "ui/tip_picture.h"

#include <wx/graphics.h>

#include <algorithm>
#include <cstring>

namespace kivo::test {
namespace {

int Luma(const kivo::Picture& p, int x, int y) {
  const uint32_t px = reinterpret_cast<const uint32_t*>(p.Data() + y * p.Stride())[x];
  return static_cast<int>(((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF));
}

// Mean width in pixels of the glyph edges along the rows: runs of pixels the
// text (of luma textLuma, 0 ... 765) covers only in part, neither the bare
// panel nor the text's colour.
double EdgeWidth(const kivo::Picture& withText, const kivo::Picture& bare, int textLuma = 3 * 255) {
  long runs = 0, pixels = 0;
  for (int y = 0; y < withText.Height(); ++y) {
    int run = 0;
    for (int x = 0; x < withText.Width(); ++x) {
      const int ink = Luma(withText, x, y) - Luma(bare, x, y);
      const int full = textLuma - Luma(bare, x, y);
      const bool partial = full > 0 && ink > full / 10 && ink < full * 9 / 10;
      if (partial) ++run;
      if ((!partial || x + 1 == withText.Width()) && run > 0) {
        ++runs;
        pixels += run;
        run = 0;
      }
    }
  }
  return runs ? double(pixels) / double(runs) : 0;
}

TEST_F(ClockFixture, DrawsAtTheScreensScaleWithEdgesAsSharpAsAtOne) {
  KivoClockFrame& f = StartClock();
  const int scale = kivo::platform::DeviceScale(&f);
  ASSERT_EQ(scale, 2) << "run with GDK_SCALE=2";
  const kivo::ClockTheme& c = f.Host().Theme();
  ASSERT_TRUE(c.SharperBackground().IsOk()) << "the shipped theme has bg@2x.png";

  // Twice the pixels on screen, the same size in the window's own units.
  const kivo::Picture& shown = kivo::platform::LayeredPicture(&f);
  EXPECT_EQ(shown.Width(), 2 * c.Width());
  EXPECT_EQ(shown.Height(), 2 * c.Height());
  EXPECT_EQ(f.GetSize(), wxSize(c.Width(), c.Height()));
  const Rect g = probe.Geometry(ClockWindow());
  EXPECT_EQ(g.width, 2 * c.Width());
  EXPECT_EQ(g.height, 2 * c.Height());

  // The transparent corner shows the desktop and the panel does not: the
  // shape follows the picture's pixels.
  EXPECT_EQ(probe.PixelAt(g.x, g.y), kDesktop);
  EXPECT_NE(probe.PixelAt(g.x + g.width / 2, g.y + g.height / 2), kDesktop);

  // The window shows what ComposeClock makes at scale 2.
  const std::vector<wxString> shownTexts = kivo::ClockTexts(c.Skin(), f.View().LocalTime());
  const kivo::Picture composed =
      kivo::ComposeClock(c.Skin(), c.Background(), 1.0, shownTexts, 2, &c.SharperBackground());
  EXPECT_EQ(std::memcmp(composed.Data(), shown.Data(), size_t(shown.Stride()) * shown.Height()), 0);

  // Glyph edges: the time at scale 2 against the same time at scale 1.
  // The white time only: the measure takes the text to be white.
  std::vector<wxString> texts = kivo::ClockTexts(c.Skin(), f.View().LocalTime());
  ASSERT_FALSE(texts.empty());
  std::fill(texts.begin() + 1, texts.end(), wxString());
  const std::vector<wxString> none(texts.size());
  const kivo::Picture one = kivo::ComposeClock(c.Skin(), c.Background(), 1.0, texts);
  const kivo::Picture bareOne = kivo::ComposeClock(c.Skin(), c.Background(), 1.0, none);
  const kivo::Picture two =
      kivo::ComposeClock(c.Skin(), c.Background(), 1.0, texts, 2, &c.SharperBackground());
  const kivo::Picture bareTwo =
      kivo::ComposeClock(c.Skin(), c.Background(), 1.0, none, 2, &c.SharperBackground());
  const double atOne = EdgeWidth(one, bareOne), atTwo = EdgeWidth(two, bareTwo);
  EXPECT_GT(atOne, 0.5);
  // Hinting moves an edge by a fraction of a pixel either way with the digits
  // shown; a picture blown up from scale 1 is a third wider (checked below).
  EXPECT_LE(atTwo, atOne * 1.1) << "at scale 1: " << atOne << " px, at scale 2: " << atTwo << " px";

  // What a picture drawn at scale 1 and blown up would have shown: the
  // measure tells the two apart.
  kivo::Picture blown(shown.Width(), shown.Height());
  {
    kivo::Picture copy = kivo::ComposeClock(c.Skin(), c.Background(), 1.0, texts);
    kivo::platform::Canvas canvas(blown);
    canvas.Context()->Scale(2, 2);
    canvas.FillWithPicture(copy, 0, 0);
  }
  EXPECT_GT(EdgeWidth(blown, bareTwo), atOne * 1.3);
}

TEST_F(ClockFixture, DrawsThePopUpAtTheScreensScaleWithEdgesAsSharpAsAtOne) {
  const KivoTipSkin skin("Default");
  ASSERT_TRUE(skin.m_background2x.IsOk()) << "the shipped theme has tipbg@2x.png";
  const wxString text = wxS("给妈妈打电话\n(提醒时间: 14:00)");
  const kivo::TipPicture one = kivo::ComposeTip(skin, text), bareOne = kivo::ComposeTip(skin, wxString());
  const kivo::TipPicture two = kivo::ComposeTip(skin, text, 2),
                         bareTwo = kivo::ComposeTip(skin, wxString(), 2);
  EXPECT_EQ(two.picture.Width(), 2 * skin.m_bgWidth);
  EXPECT_EQ(two.picture.Height(), 2 * skin.m_bgHeight);
  // The close area stays in the window's own units (text hinted to the finer
  // pixels may come out a few of them wider or narrower).
  EXPECT_NEAR(two.buttonTextWidth, one.buttonTextWidth, 3.0);
  EXPECT_NEAR(two.buttonTextHeight, one.buttonTextHeight, 3.0);
  const kivo::Rgba& c = skin.m_textColour;
  const int luma = c.red + c.green + c.blue;
  const double atOne = EdgeWidth(one.picture, bareOne.picture, luma);
  const double atTwo = EdgeWidth(two.picture, bareTwo.picture, luma);
  EXPECT_GT(atOne, 0.5);
  // Hinting moves an edge by a fraction of a pixel either way with the digits
  // shown; a picture blown up from scale 1 is a third wider (checked below).
  EXPECT_LE(atTwo, atOne * 1.1) << "at scale 1: " << atOne << " px, at scale 2: " << atTwo << " px";
}

}  // namespace
}  // namespace kivo::test
