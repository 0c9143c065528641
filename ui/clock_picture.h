#pragma once
// Composing the clock's picture from a skin and a time.

#include "core/picture.h"
#include "core/skin.h"

#include <wx/font.h>

#include <ctime>
#include <vector>

namespace kivo {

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

// Composes clock pictures like ComposeClock, keeping each text drawn on a
// layer of its own so that a tick lays out only the texts that changed (the
// seconds, say) instead of every text of the skin.
class ClockComposer {
 public:
  kivo::Picture Compose(const KivoSkin& skin, const kivo::Picture& background, double zoom,
                        const std::vector<wxString>& texts, int deviceScale = 1,
                        const kivo::Picture* sharper = nullptr);
  // Hands back a picture no longer shown, whose pixels the next picture of
  // the same size may take over instead of new ones.
  void Recycle(kivo::Picture spare) { m_spare = std::move(spare); }

 private:
  struct Layer {
    SkinElement element;
    double zoom = 0;
    wxString text;
    PictureSize size;
    kivo::Picture picture;
    int x = 0, y = 0;  // where the layer goes, in pixels of the picture
    wxFont font;       // kept: making one from the skin's font costs a font lookup
  };
  static Layer DrawLayer(const SkinElement& element, double zoom, const wxString& text, PictureSize size,
                         wxFont font);

  std::vector<Layer> m_layers;
  kivo::Picture m_spare;
};

}  // namespace kivo
