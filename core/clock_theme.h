#pragma once
// ClockTheme: the clock skin of one theme and its background pictures, as
// the clock draws them. The settings name the theme; the clock's view owns
// this and loads it again when the name or the skin's picture changes.

#include "core/picture.h"
#include "core/skin.h"

#include <wx/string.h>

#include <functional>

namespace kivo {

class ClockTheme {
 public:
  ClockTheme() = default;
  ClockTheme(const ClockTheme&) = delete;
  ClockTheme& operator=(const ClockTheme&) = delete;

  // Reads the theme's skin (see KivoSkin::Load for a file that is missing or
  // broken) and its background. A name that is not one folder inside "Skin"
  // is refused as the settings refuse it: "Default" is loaded instead.
  void Load(const wxString& theme);
  // The background the skin names, again (see skin.h for where it is looked
  // up): after the name changed, or for a screen scale that needs the
  // sharper picture. When it cannot be used, the picture that the
  // OnUnusableBackground function makes, if set.
  void LoadBackground();
  // Frees the sharper picture; a screen scale of 1 never draws it.
  void DropSharperBackground();
  void OnUnusableBackground(std::function<Picture()> plain) { m_plainBackground = std::move(plain); }

  // The theme's name as loaded.
  const wxString& Name() const { return m_skin.m_theme; }
  // Edits show at the next redraw; the caller saves them (KivoSkin::Save).
  KivoSkin& Skin() { return m_skin; }
  const KivoSkin& Skin() const { return m_skin; }
  const Picture& Background() const { return m_background; }
  // The background drawn at twice the pixels, when the skin ships one.
  const Picture& SharperBackground() const { return m_background2x; }
  // The background's size, the clock's at zoom 1 (0 without a picture).
  int Width() const { return m_background.Width(); }
  int Height() const { return m_background.Height(); }

 private:
  KivoSkin m_skin;
  Picture m_background;
  Picture m_background2x;
  std::function<Picture()> m_plainBackground;
};

}  // namespace kivo
