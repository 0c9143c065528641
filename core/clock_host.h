#pragma once
// ClockHost: what the settings dialogs need of the running clock. They hand
// it changed settings and edit its theme's skin in place, and ask it to show
// the result at once, so the desktop clock is their preview. The clock window
// implements it; tests drive the dialogs' models with their own.

#include "core/clock_theme.h"
#include "core/config.h"

#include <wx/string.h>

namespace kivo {

class ClockHost {
 public:
  virtual ~ClockHost() = default;

  // The clock's settings as it uses them now, previewed changes included.
  virtual const KivoConfig& Settings() const = 0;
  // Takes these (a changed copy of Settings()) as the clock's settings; it
  // neither applies, draws nor saves them: the calls below do.
  virtual void ChangeSettings(const KivoConfig& settings) = 0;
  // The skin the clock draws and its pictures, for the skin editor.
  virtual ClockTheme& Theme() = 0;

  // The theme of Settings().m_theme, its pictures and its time locale; no
  // redraw.
  virtual void ApplyTheme() = 0;
  // The time locale of the skin's region code.
  virtual void ApplyRegion() = 0;
  // Takes Settings().m_opacity as the clock's constant alpha (shown at the
  // next Render).
  virtual void ApplyOpacity() = 0;
  // Redraws the clock from the settings (nothing while it is hidden).
  virtual void Render() = 0;
  // Shows or hides the clock window.
  virtual void ShowClock(bool shown) = 0;
  // Mouse clicks pass through the clock while Settings().m_clickThrough is
  // set.
  virtual void ApplyClickThrough() = 0;
  // An information notice to the user.
  virtual void ShowNotice(const wxString& title, const wxString& text) = 0;
  // Whether the desktop has a tray for the clock's icon: the way to the menu
  // while the clock is hidden or lets clicks through.
  virtual bool TrayShown() = 0;

  // Starts the network time tool with this server; does not wait.
  virtual void LaunchNetTime(const wxString& server) = 0;
  // Starts the reminder pop-up's skin editor for a theme; does not wait.
  virtual void LaunchTipEditor(const wxString& theme) = 0;

  // The clock's entry in the user's autostart programs.
  virtual bool AutorunExists() = 0;
  virtual void SetAutorun(bool wanted) = 0;
};

}  // namespace kivo
