#pragma once
// Composing the clock's picture from a skin and a time.

#include "core/picture.h"
#include "core/pixel_regions.h"
#include "core/skin.h"

#include <wx/font.h>

#include <ctime>
#include <memory>
#include <vector>

namespace kivo {
namespace platform {
class Canvas;
class CanvasText;
}  // namespace platform

// Size of the picture for a background and zoom: each side truncated.
struct PictureSize {
  int width = 0;
  int height = 0;
};
PictureSize ScaledSize(int bgWidth, int bgHeight, double zoom);

// The texts of the shown elements for a time, in drawing order.
std::vector<wxString> ClockTexts(const KivoSkin& skin, const std::tm& tm);

// Whether those texts can differ between two seconds of tm's minute.
bool TextsChangeWithinMinute(const KivoSkin& skin, const std::tm& tm);

// The background, then every shown element's text made from tm (in list
// order, anchored at x - width * align, top at y), all scaled by zoom.
kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::tm& tm);
// The same with the texts already made (ClockTexts), for a screen of
// deviceScale: the picture then has deviceScale times the pixels each way
// (the logical size times deviceScale), drawn at that scale and from sharper,
// when given, the background at deviceScale times its pixels.
kivo::Picture ComposeClock(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                           const std::vector<wxString>& texts, int deviceScale = 1,
                           const kivo::Picture* sharper = nullptr);

// A background for a skin whose own picture cannot be used: a rounded,
// half-opaque dark panel behind the shown texts for tm, with room for longer
// texts of other times, so that the clock stays visible and can be reached.
kivo::Picture PlainBackground(const KivoSkin& skin, const std::tm& tm);

// Composes clock pictures like ComposeClock into one picture of its own,
// keeping each text drawn on a layer of its own and the scaled background:
// a tick lays out only the texts that changed (the seconds, say) and draws
// again only the area they cover, instead of the whole picture.
class ClockComposer {
 public:
  ClockComposer();
  ~ClockComposer();
  ClockComposer(const ClockComposer&) = delete;
  ClockComposer& operator=(const ClockComposer&) = delete;

  // The picture for these arguments, equal to ComposeClock's; it stays the
  // composer's and changes with the next call.
  const kivo::Picture& Update(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                              const std::vector<wxString>& texts, int deviceScale = 1,
                              const kivo::Picture* sharper = nullptr);
  // The area of the picture the last Update may have changed (all of it when
  // its size, background or scale changed).
  const kivo::PixelRect& Changed() const { return m_changed; }
  // The device scale of the last Update (0 before any).
  int DeviceScale() const { return m_baseKey.deviceScale; }
  // The same as Update, the picture handed over.
  kivo::Picture Compose(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                        const std::vector<wxString>& texts, int deviceScale = 1,
                        const kivo::Picture* sharper = nullptr);

 private:
  struct Layer {
    SkinElement element;
    double zoom = 0;
    wxString text;
    PictureSize size;
    kivo::Picture picture;
    int x = 0, y = 0;     // where the layer goes, in pixels of the picture
    wxFont font;          // kept: making one from the skin's font costs a font lookup
    kivo::PixelRect ink;  // in the layer's pixels: all else is clear
    // Kept too: a new text in the same font is laid out without looking
    // up the font again.
    std::unique_ptr<platform::CanvasText> laidOut;
    kivo::PixelRect Area() const { return {x, y, picture.Width(), picture.Height()}; }
  };
  // Takes m_spare's pixels when the layer has its size (clear outside
  // m_spareInk), and laidOut, when given, for the text's layout.
  Layer DrawLayer(const SkinElement& element, double zoom, const wxString& text, PictureSize size,
                  wxFont font, std::unique_ptr<platform::CanvasText> laidOut);
  // A canvas texts are measured on, under zoom.
  platform::Canvas* MeasureCanvas(double zoom);
  // What the background was scaled from, and how.
  struct BaseKey {
    uint64_t version = 0;
    double scale = 0;
    int deviceScale = 0;
    bool sharp = false;
    int width = 0, height = 0;
    bool operator==(const BaseKey& o) const {
      return version == o.version && scale == o.scale && deviceScale == o.deviceScale && sharp == o.sharp &&
             width == o.width && height == o.height;
    }
  };
  // The background at the picture's size and scale, kept while its source
  // and scale stay.
  void MakeBase(const kivo::Picture& source, const BaseKey& key);

  std::vector<Layer> m_layers;
  kivo::Picture m_picture;
  kivo::Picture m_spare;  // a layer's pixels no longer drawn
  kivo::PixelRect m_spareInk;
  kivo::Picture m_probe;
  std::unique_ptr<platform::Canvas> m_measure;
  double m_measureZoom = 0;
  kivo::PixelRect m_changed;
  BaseKey m_baseKey;
  kivo::Picture m_base;  // empty when the source serves as it is
};

}  // namespace kivo
