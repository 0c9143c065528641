/*
 * Checks the pixels composed from a skin, a background picture, a zoom and a time, without opening
 * a clock window. Small helpers build plain backgrounds and text elements, and then measure which
 * columns carry ink or how far two pictures differ. The ClockPicture tests look at single results
 * and at the rules for size and text, while the ClockComposer tests drive an object that keeps
 * state from one Update to the next. For those, a picture from ComposeClock or one drawn directly
 * serves as the reference. The time comes from a fixed morning, so results do not depend on when
 * the tests run.
 */
#include "ui/clock_picture.h"

#include "core/pixel_regions.h"
#include "core/region.h"
#include "platform/canvas.h"
#include "tests/support/test_support.h"
#include "ui/skin_font.h"

#include <gtest/gtest.h>
#include <wx/graphics.h>

#include <cstdlib>
#include <functional>

namespace {

// A picture of w x h filled with one opaque colour.
kivo::Picture Solid(int w, int h, uint32_t argb) {
  kivo::Picture p(w, h);
  uint8_t* d = p.Data();
  // Rows are found through the stride, not through w * 4, because a row in memory may be longer
  // than its visible pixels.
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) reinterpret_cast<uint32_t*>(d + y * p.Stride())[x] = argb;
  // The pixels were written directly through Data(), so the picture has to be told that they
  // changed.
  p.MarkDirty();
  return p;
}

uint32_t PixelOf(const kivo::Picture& p, int x, int y) {
  // Returns one 32-bit word with alpha in the top byte, then red, green and blue.
  return reinterpret_cast<const uint32_t*>(p.Data() + y * p.Stride())[x];
}

// Leftmost and rightmost columns whose pixels differ from the background.
std::pair<int, int> InkColumns(const kivo::Picture& p, uint32_t background) {
  // The start values are chosen so that a picture without ink gives left > right: for a width of
  // 100 the result is {100, -1}. Tests use this to tell "nothing drawn" from a narrow text.
  int left = p.Width(), right = -1;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x)
      if (PixelOf(p, x, y) != background) {
        left = std::min(left, x);
        right = std::max(right, x);
      }
  return {left, right};
}

// Builds a white text element at y = 10. The alignment says which part of the text sits at x: 0
// its left edge, 0.5 its middle, 1 its right edge.
SkinElement Text(const char* content, int x, double align) {
  SkinElement e;
  e.name = "T";
  e.content = content;
  e.x = x;
  e.y = 10;
  e.align = align;
  e.font.pointSize = 20;
  e.colour = {255, 255, 255, 254};
  return e;
}

}  // namespace

TEST(ClockPicture, SizeIsTruncatedNotRounded) {
  // The fractions tell cutting from rounding: 201 * 1.5 = 301.5 must give 301, and 3 * 0.5 = 1.5
  // must give 1, where rounding would give 2.
  const struct {
    int w, h;
    double zoom;
    int ew, eh;
  } cases[] = {{201, 99, 1.5, 301, 148}, {3, 3, 0.5, 1, 1}, {320, 150, 2.0, 640, 300}, {0, 0, 1.0, 0, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.zoom);
    const auto s = kivo::ScaledSize(c.w, c.h, c.zoom);
    EXPECT_EQ(s.width, c.ew);
    EXPECT_EQ(s.height, c.eh);
  }
  KivoSkin skin;
  // The comparison with false must itself be false, so this passes only if the composed picture is
  // valid. The skin has no elements, which leaves just the scaled background.
  EXPECT_FALSE(
      kivo::ComposeClock(skin, Solid(201, 99, 0xFF000000), 1.5, kivo::test::MorningOf7March2024()).IsOk() ==
      false);
  EXPECT_EQ(
      kivo::ComposeClock(skin, Solid(201, 99, 0xFF000000), 1.5, kivo::test::MorningOf7March2024()).Width(),
      301);
  EXPECT_FALSE(kivo::ComposeClock(skin, kivo::Picture(), 1.0, kivo::test::MorningOf7March2024()).IsOk())
      << "no picture gives 0 x 0";
}

TEST(ClockPicture, TextIsAnchoredByItsAlignmentAndScaledByZoom) {
  const uint32_t bg = 0xFF000000;
  KivoSkin skin;
  skin.m_elements = {Text("%H:%M", 200, 0.0)};
  const auto [l0, r0] =
      InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  ASSERT_LT(l0, r0) << "nothing drawn";
  // Kept as the unzoomed ink width, against which the zoomed text is measured at the end.
  const int width = r0 - l0;
  // Ink seldom starts exactly at the text's origin, since glyphs have blank space at their sides.
  // A few pixels of tolerance allow for that.
  EXPECT_NEAR(l0, 200, 4);

  skin.m_elements = {Text("%H:%M", 200, 1.0)};
  const auto [l1, r1] =
      InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  EXPECT_NEAR(r1, 200, 4) << "right-aligned text ends at x";

  skin.m_elements = {Text("%H:%M", 200, 0.5)};
  const auto [l2, r2] =
      InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  EXPECT_NEAR((l2 + r2) / 2.0, 200, 4) << "centred on x";

  // At zoom 2 everything doubles: position and size.
  skin.m_elements = {Text("%H:%M", 100, 0.0)};
  const auto [l3, r3] =
      InkColumns(kivo::ComposeClock(skin, Solid(200, 30, bg), 2.0, kivo::test::MorningOf7March2024()), bg);
  // The element's x of 100 is in unzoomed units, so at zoom 2 the text starts near 200. The blank
  // space beside the glyphs doubles too, hence the wider tolerance.
  EXPECT_NEAR(l3, 200, 6);
  EXPECT_NEAR(r3 - l3, 2 * width, 8);
  (void)l1;
}

TEST(ClockPicture, HiddenAndEmptyElementsDrawNothing) {
  const uint32_t bg = 0xFF203040;
  KivoSkin skin;
  // Two separate ways to draw nothing: the first element has a text but gets hidden on the next
  // line, the second is shown but empty.
  skin.m_elements = {Text("%H:%M", 10, 0.0), Text("", 10, 0.0)};
  skin.m_elements[0].shown = false;
  const kivo::Picture p =
      kivo::ComposeClock(skin, Solid(100, 40, bg), 1.0, kivo::test::MorningOf7March2024());
  const auto [l, r] = InkColumns(p, bg);
  EXPECT_GT(l, r) << "something was drawn";
}

TEST(ClockPicture, TransparentBackgroundStaysTransparentAndTextKeepsItsColour) {
  KivoSkin skin;
  // In a time format "%%" stands for one percent sign, so this draws four of them whatever the
  // time is.
  SkinElement red = Text("%%%%%%%%", 5, 0.0);
  red.colour = {255, 0, 0, 254};
  skin.m_elements = {red};
  const kivo::Picture p =
      kivo::ComposeClock(skin, kivo::Picture(120, 50), 1.0, kivo::test::MorningOf7March2024());
  // The corner farthest from the text, where the empty background must show through untouched.
  EXPECT_EQ(p.AlphaAt(119, 49), 0);
  bool sawRed = false;
  for (int y = 0; y < p.Height(); ++y)
    for (int x = 0; x < p.Width(); ++x) {
      const uint32_t px = PixelOf(p, x, y);
      // Looks for one pixel fully covered by a glyph: nearly opaque, nearly full red, no green or
      // blue. Smoothed edges have a lower alpha and do not qualify, so a single hit is enough.
      if ((px >> 24) >= 250 && ((px >> 16) & 0xFF) >= 250 && (px & 0xFFFF) == 0) sawRed = true;
    }
  EXPECT_TRUE(sawRed);
}

TEST(ClockPicture, WeekdayFollowsTheRegionCode) {
  const uint32_t bg = 0xFF000000;
  KivoSkin skin;
  skin.m_elements = {Text("%A", 0, 0.0)};
  // The region has to be set before composing, as the weekday's name is formed then. If it cannot
  // be set, comparing the widths would mean nothing, so the test stops.
  ASSERT_TRUE(kivo::ApplyTimeLocale("us"));
  const auto [lu, ru] =
      InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  ASSERT_TRUE(kivo::ApplyTimeLocale("chs"));
  const auto [lc, rc] =
      InkColumns(kivo::ComposeClock(skin, Solid(400, 60, bg), 1.0, kivo::test::MorningOf7March2024()), bg);
  // "Thursday" and "星期四" differ in width; both draw.
  EXPECT_LT(lu, ru);
  EXPECT_LT(lc, rc);
  EXPECT_NE(ru - lu, rc - lc);
}

// What decides whether the clock wakes every second or once a minute.
TEST(ClockPicture, TextsChangeWithinAMinuteOnlyWhenTheyShowSeconds) {
  // "%X" and "%c" are written in the form of the current locale, so it is fixed before they are
  // judged.
  ASSERT_TRUE(kivo::ApplyTimeLocale("chs"));
  // The last cases are the subtle ones. "%%S" is a percent sign followed by the letter S, so it
  // shows no seconds, and a hidden "%S" does not count either. With hideFirst the first element is
  // hidden, so such a case needs at least one text.
  struct Case {
    std::vector<const char*> contents;
    bool hideFirst;
    bool changes;
  } cases[] = {
      {{"%H:%M:%S"}, false, true},    {{"%Y年%m月%d日", "%H:%M"}, false, false},
      {{"%X"}, false, true},          {{"%c"}, false, true},
      {{"%s"}, false, true},          {{"%%S %A"}, false, false},
      {{"%S", "%H:%M"}, true, false}, {{}, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.contents.empty() ? "no elements" : c.contents[0]);
    KivoSkin skin;
    for (const char* content : c.contents) skin.m_elements.push_back(Text(content, 0, 0.0));
    if (c.hideFirst) skin.m_elements[0].shown = false;
    EXPECT_EQ(kivo::TextsChangeWithinMinute(skin, kivo::test::MorningOf7March2024()), c.changes);
  }
}

namespace {

// Largest difference of any channel between two pictures of the same size.
int LargestDifference(const kivo::Picture& a, const kivo::Picture& b) {
  // Takes the four bytes of each pixel apart, alpha included: 0xFF203040 against 0xFF203142
  // differs by 1 and 2, which gives 2. The loops follow the size of the first picture, so the
  // second must not be smaller.
  int worst = 0;
  for (int y = 0; y < a.Height(); ++y)
    for (int x = 0; x < a.Width(); ++x)
      for (int shift = 0; shift < 32; shift += 8)
        worst = std::max(worst, std::abs(static_cast<int>((PixelOf(a, x, y) >> shift) & 0xFF) -
                                         static_cast<int>((PixelOf(b, x, y) >> shift) & 0xFF)));
  return worst;
}

bool SamePixels(const kivo::Picture& a, const kivo::Picture& b) {
  // The sizes are compared first, and the pixels are read only if they match.
  return a.Width() == b.Width() && a.Height() == b.Height() && LargestDifference(a, b) == 0;
}

}  // namespace

// A composer keeps texts drawn on earlier calls and its own picture;
// whatever changes in between, each picture must equal one composed from
// scratch, and every pixel that changed must lie in the area it names.
TEST(ClockComposer, EveryPictureEqualsOneComposedAfresh) {
  KivoSkin skin;
  skin.m_elements = {Text("%H:%M:%S", 150, 0.5), Text("%Y-%m-%d", 10, 0.0), Text("%A", 290, 1.0)};
  skin.m_elements[1].y = 40;
  skin.m_elements[2].y = 40;
  kivo::Picture bg = Solid(300, 80, 0xFF203040);
  // Twice the size of the background and of another colour, so the pixels show which of the two
  // was used.
  const kivo::Picture sharper = Solid(600, 160, 0xFF406080);
  std::tm tm = kivo::test::MorningOf7March2024();

  kivo::ClockComposer composer;
  // Each change acts on the shared skin, background or time and stays in force for the steps after
  // it; the date moved to x = 5000, for instance, never returns. The order therefore matters,
  // while zoom and deviceScale hold for their own step only.
  const struct Step {
    const char* what;
    std::function<void()> change;
    double zoom;
    int deviceScale;
  } steps[] = {
      {"first picture", [] {}, 1.0, 1},
      {"same time again", [] {}, 1.0, 1},
      {"next second", [&] { ++tm.tm_sec; }, 1.0, 1},
      {"a minute later", [&] { ++tm.tm_min; }, 1.0, 1},
      {"a colour changes",
       [&] {
         skin.m_elements[1].colour = {255, 0, 0, 254};
       },
       1.0, 1},
      {"an element moves", [&] { skin.m_elements[2].x = 200; }, 1.0, 1},
      {"the font grows", [&] { skin.m_elements[0].font.pointSize = 28; }, 1.0, 1},
      {"zoomed in", [] {}, 2.0, 1},
      {"next second zoomed in", [&] { ++tm.tm_sec; }, 2.0, 1},
      {"an element is hidden", [&] { skin.m_elements[0].shown = false; }, 2.0, 1},
      {"zoomed out, shown again", [&] { skin.m_elements[0].shown = true; }, 0.5, 1},
      {"next second zoomed out", [&] { ++tm.tm_sec; }, 0.5, 1},
      {"text off the picture", [&] { skin.m_elements[1].x = 5000; }, 1.0, 1},
      {"another background of the same size", [&] { bg = Solid(300, 80, 0xFF102030); }, 1.0, 1},
      {"its pixels painted over",
       [&] {
         // Only the pixels change here. The background stays the same object with the same size,
         // so neither of these can tell the composer that it is different.
         kivo::Picture painted = Solid(300, 80, 0xFF605040);
         kivo::CopyPixels(painted, bg, {0, 0, 300, 80});
       },
       1.0, 1},
      {"a screen scale of 2", [] {}, 1.0, 2},
      {"next second at scale 2", [&] { ++tm.tm_sec; }, 1.0, 2},
      {"back to scale 1", [&] { ++tm.tm_sec; }, 1.0, 1},
  };
  kivo::Picture before;
  for (const Step& step : steps) {
    SCOPED_TRACE(step.what);
    step.change();
    const std::vector<wxString> texts = kivo::ClockTexts(skin, tm);
    const kivo::Picture& picture = composer.Update(skin, bg, step.zoom, texts, step.deviceScale, &sharper);
    EXPECT_TRUE(
        SamePixels(picture, kivo::ComposeClock(skin, bg, step.zoom, texts, step.deviceScale, &sharper)));
    // Areas can be compared only between pictures of equal size, which leaves out the first step
    // and those where zoom or scale changes the size.
    if (before.Width() == picture.Width() && before.Height() == picture.Height()) {
      const kivo::PixelRect changed = kivo::ChangedArea(before, picture);
      // The union equals the named area only if the real change lies inside it. With columns 40 to
      // 79 named, a change in 50 to 59 passes and one reaching 85 fails. Naming too large an area
      // is allowed.
      EXPECT_EQ(kivo::Union(changed, composer.Changed()), composer.Changed()) << "a change outside the area";
    }
    // Update returns a reference, and the next call may redraw what it refers to, so the pixels
    // are copied to keep the old state.
    before = kivo::Picture(picture.Width(), picture.Height());
    kivo::CopyPixels(picture, before, {0, 0, picture.Width(), picture.Height()});
  }
}

// A tick whose texts are unchanged draws nothing; one that changes the
// seconds draws again only around them, not the date beside.
TEST(ClockComposer, ATickRedrawsOnlyTheChangedText) {
  KivoSkin skin;
  // The seconds sit far right of the date, so the area reported for a tick shows whether the date
  // was drawn again.
  skin.m_elements = {Text("%S", 250, 0.0), Text("%Y-%m-%d", 10, 0.0)};
  const kivo::Picture bg = Solid(300, 80, 0xFF203040);
  std::tm tm = kivo::test::MorningOf7March2024();
  kivo::ClockComposer composer;
  composer.Update(skin, bg, 1.0, kivo::ClockTexts(skin, tm));
  EXPECT_EQ(composer.Changed(), (kivo::PixelRect{0, 0, 300, 80})) << "the first picture is new throughout";
  composer.Update(skin, bg, 1.0, kivo::ClockTexts(skin, tm));
  EXPECT_EQ(composer.Changed().width, 0) << "the same texts again";
  ++tm.tm_sec;
  composer.Update(skin, bg, 1.0, kivo::ClockTexts(skin, tm));
  const kivo::PixelRect changed = composer.Changed();
  EXPECT_GT(changed.width, 0);
  // The seconds start at 250, which leaves 50 columns for a margin around them. An area that took
  // in the date would start near 10.
  EXPECT_GE(changed.x, 200) << "the date at the left is not drawn again";
}

// Texts are drawn apart and then laid over the background: the result may
// differ from drawing straight onto it by rounding only.
TEST(ClockComposer, LooksLikeTextDrawnStraightOntoTheBackground) {
  KivoSkin skin;
  skin.m_elements = {Text("%H:%M:%S", 150, 0.5), Text("%A", 290, 1.0)};
  skin.m_elements[1].font.style = 93;
  skin.m_elements[1].colour = {108, 203, 255, 254};
  const kivo::Picture bg = Solid(300, 80, 0xFF203040);
  const std::tm tm = kivo::test::MorningOf7March2024();
  for (const double zoom : {0.5, 1.0, 1.5}) {
    SCOPED_TRACE(zoom);
    const std::vector<wxString> texts = kivo::ClockTexts(skin, tm);
    const kivo::Picture composed = kivo::ComposeClock(skin, bg, zoom, texts);

    const auto size = kivo::ScaledSize(bg.Width(), bg.Height(), zoom);
    kivo::Picture direct(size.width, size.height);
    {
      // The inner block ends the canvas before the picture is compared, so that drawing is
      // complete by then.
      kivo::platform::Canvas canvas(direct);
      wxGraphicsContext* gc = canvas.Context();
      ASSERT_NE(gc, nullptr);
      // With the context scaled, the elements' positions and font sizes can be used below in their
      // unzoomed units.
      gc->Scale(zoom, zoom);
      canvas.DrawPicture(bg, 0, 0);
      for (size_t i = 0; i < texts.size(); ++i) {
        const SkinElement& el = skin.m_elements[i];
        gc->SetFont(kivo::ToWxFont(el.font), kivo::ToWxColour(el.colour));
        double w = 0, h = 0;
        gc->GetTextExtent(texts[i], &w, &h);
        // The alignment moves the start left by a share of the text's width: at x = 290 and
        // alignment 1, a text 80 wide starts at 210.
        gc->DrawText(texts[i], el.x - w * el.align, el.y);
      }
    }
    EXPECT_LE(LargestDifference(composed, direct), 2);
    // Guards against a match between two pictures that both lack text; -1 would mean that no pixel
    // differs from the background.
    EXPECT_NE(InkColumns(composed, 0xFF203040).second, -1) << "some text was drawn";
  }
}
