#pragma once
// The decisions of the options dialog: what it shows when it opens, the live
// preview of theme, zoom and opacity on the running clock, and saving or
// undoing everything when it closes. The dialog only moves values between its
// controls and this model.

#include "core/clock_host.h"

#include <wx/string.h>

#include <functional>
#include <string>
#include <vector>

namespace kivo {

// Names of the folders in skinFolder that hold a "ClockSkin.xml", in the order
// the file system lists them; hidden folders are left out. Empty when the
// folder cannot be listed.
std::vector<wxString> ListThemes(const wxString& skinFolder);

// The non-empty lines of a server list file, unchanged and in file order.
// Lines end with CR LF, LF or CR; a byte-order mark selects UTF-16 or UTF-32,
// otherwise the text is UTF-8. Empty when the file cannot be read.
std::vector<wxString> ReadServerList(const std::string& path);

// The notices after the clock was hidden (by OK or by its menu) and after
// click-through was switched on, in the user's language. They point at the
// tray icon, or without a tray say how the menu comes back (a second start
// shows the clock and switches click-through off).
wxString HiddenNoticeTitle();
wxString HiddenNoticeText(bool trayShown);
wxString ClickThroughNoticeText(bool trayShown);
// What the user is told when a changed setting could not be written to file.
wxString SettingsNotSavedText(const wxString& file);

// What the dialog's controls show when it opens.
struct OptionsView {
  bool zoomEnabled = false;
  int zoomPercent = 100;
  int opacity = 255;
  std::vector<wxString> themes;
  int themeIndex = -1;  // the saved theme's entry, -1 when it is not offered
  bool autorun = false;
  bool clickThrough = false;
  bool chime = false;
  bool showClock = false;
  wxString ntpServer;
  std::vector<wxString> ntpServers;
};

// The system page as the user leaves it on OK.
struct SystemChoices {
  bool autorun = false;
  bool clickThrough = false;
  bool chime = false;
  bool showClock = false;
  wxString ntpServer;
};

class OptionsModel {
 public:
  explicit OptionsModel(ClockHost& host) : m_host(host) {}

  // Reads the settings, the theme folders under "Skin" and "NTP.dat" of the
  // working folder. A zoom of exactly 1.0 means zooming is off.
  OptionsView Open();

  // Live preview: each change goes to the clock at once.
  void ChooseTheme(const wxString& theme);
  // Zooming allowed or not, as the check box now shows it; switching it off
  // returns the clock to zoom 1.0. Returns the zoom slider's position.
  int EnableZoom(bool enabled);
  bool ZoomEnabled() const { return m_zoomEnabled; }
  void SetZoomPercent(int percent);
  void SetOpacity(int opacity);

  // After the clock-skin editor closed: OK writes the edited skin to its
  // file, anything else reads the theme back from its files and redraws.
  void ClockSkinEdited(bool accepted);
  // Starts the pop-up's skin editor for the theme chosen now.
  void EditTipSkin();
  // Sets the time now from this server (the box's text, saved or not).
  void SetTimeNow(const wxString& server);

  // OK: takes the system page, applies it and saves the seven settings the
  // dialog covers.
  void Accept(const SystemChoices& choices);
  // Any other close: theme, zoom, opacity and server back from the file.
  void Restore();

 private:
  // Hands the clock its settings with this change.
  void Change(const std::function<void(KivoConfig&)>& edit);

  ClockHost& m_host;
  bool m_zoomEnabled = false;
};

// The zoom slider's position for a zoom factor: percent, to the nearest.
int ZoomPercent(double zoom);

}  // namespace kivo
