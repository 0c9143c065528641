/*
 * Carries out what the options dialog asks of the running clock. Open gathers the values to show;
 * each preview edits a copy of the settings, hands it to the host and then has the host apply and
 * redraw. These changes stay in memory until Accept saves them or Restore reads the old values
 * back from the file. The zoom switch is the only state kept here; everything else is asked of the
 * host.
 */
#include "core/options_model.h"

#include "core/atomic_file.h"
#include "core/text.h"
#include "core/translate.h"

#include <wx/dir.h>
#include <wx/filefn.h>
#include <wx/filename.h>
#include <wx/log.h>

#include <cmath>

namespace kivo {

wxString HiddenNoticeTitle() {
  return KivoTr("温馨提示：");
}
wxString HiddenNoticeText(bool trayShown) {
  if (trayShown) return KivoTr("时钟隐藏，您可以在这里打开菜单。");
  return KivoTr("时钟已隐藏。要找回时钟和菜单，请再次启动Kivo日历时钟。");
}
wxString ClickThroughNoticeText(bool trayShown) {
  if (trayShown) return KivoTr("时钟已设置有影无形，您可以在这里打开菜单。");
  return KivoTr("时钟已设置有影无形。要找回菜单，请再次启动Kivo日历时钟。");
}

wxString SettingsNotSavedText(const wxString& file) {
  return wxString::Format(KivoTr("无法保存到文件 %s，刚才的更改在时钟重新启动后不会保留。"), file);
}

std::vector<wxString> ListThemes(const wxString& skinFolder) {
  std::vector<wxString> themes;
  wxLogNull quiet;  // an unreadable folder is just an empty list
  if (!wxDir::Exists(skinFolder)) return themes;
  wxDir dir(skinFolder);
  if (!dir.IsOpened()) return themes;
  wxString name;
  // Without wxDIR_HIDDEN the listing leaves out hidden folders.
  for (bool more = dir.GetFirst(&name, wxEmptyString, wxDIR_DIRS); more; more = dir.GetNext(&name)) {
    // A folder counts as a theme only if it holds the skin file.
    if (wxFileName::FileExists(skinFolder + "/" + name + "/ClockSkin.xml")) themes.push_back(name);
  }
  return themes;
}

std::vector<wxString> ReadServerList(const std::string& path) {
  std::vector<wxString> lines;
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return lines;
  const std::string text = DecodeTextFile(bytes);
  size_t start = 0;
  // A last line without a line end sets end to the text's size and start one past it, which ends
  // the loop.
  while (start <= text.size()) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    if (end > start) lines.push_back(FromUtf8Lossy(std::string_view(text).substr(start, end - start)));
    // Steps over the LF of a CR LF pair. In "a\r\nb" end moves from 1 to 2, so the next line
    // starts at 3.
    if (end < text.size() && text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ++end;
    start = end + 1;
  }
  return lines;
}

int ZoomPercent(double zoom) {
  // Rounding matters: 1.15 * 100 is slightly below 115 in floating point and would be cut to 114.
  return static_cast<int>(std::lround(zoom * 100));
}

OptionsView OptionsModel::Open() {
  const KivoConfig& cfg = m_host.Settings();
  OptionsView v;
  // The exact comparison works because switching zoom off stores 100 * 0.01, which is exactly 1.0.
  // A slider left at 100 percent stores the same value, so zoom then shows as off the next time.
  if (cfg.m_zoom != 1.0) {
    m_zoomEnabled = true;
    v.zoomPercent = ZoomPercent(cfg.m_zoom);
  } else {
    m_zoomEnabled = false;
    v.zoomPercent = 100;
    m_host.Render();
  }
  v.zoomEnabled = m_zoomEnabled;
  v.opacity = cfg.m_opacity;

  v.themes = ListThemes(wxGetCwd() + "/Skin");
  for (size_t i = 0; i < v.themes.size(); ++i)
    if (v.themes[i] == cfg.m_theme) v.themeIndex = static_cast<int>(i);

  v.showClock = cfg.m_showClock != 0;
  v.chime = cfg.m_chime != 0;
  v.clickThrough = cfg.m_clickThrough != 0;
  v.autorun = m_host.AutorunExists();

  v.ntpServer = cfg.m_ntpServer;
  v.ntpServers = ReadServerList("NTP.dat");
  return v;
}

// The edit works on a copy, so the host receives the change through ChangeSettings as one complete
// set.
void OptionsModel::Change(const std::function<void(KivoConfig&)>& edit) {
  KivoConfig changed = m_host.Settings();
  edit(changed);
  m_host.ChangeSettings(changed);
}

void OptionsModel::ChooseTheme(const wxString& theme) {
  Change([&](KivoConfig& c) { c.m_theme = theme; });
  m_host.ApplyTheme();
  m_host.Render();
}

int OptionsModel::EnableZoom(bool enabled) {
  m_zoomEnabled = enabled;
  if (enabled) return ZoomPercent(m_host.Settings().m_zoom);
  Change([](KivoConfig& c) { c.m_zoom = 100 * 0.01; });
  m_host.Render();
  return 100;
}

void OptionsModel::SetZoomPercent(int percent) {
  Change([&](KivoConfig& c) { c.m_zoom = percent * 0.01; });
  m_host.Render();
}

void OptionsModel::SetOpacity(int opacity) {
  Change([&](KivoConfig& c) { c.m_opacity = opacity; });
  m_host.ApplyOpacity();
  m_host.Render();
}

void OptionsModel::ClockSkinEdited(bool accepted) {
  if (accepted) {
    KivoSkin& skin = m_host.Theme().Skin();
    // A failed save only brings a notice naming the file; the theme is not reloaded on this path.
    if (!skin.Save())
      m_host.ShowNotice(
          KivoTr("温馨提示："),
          SettingsNotSavedText(wxString::FromUTF8(ThemeFilePath(skin.m_theme, "ClockSkin.xml"))));
    return;
  }
  // The clock still shows the dropped edits; it may not change by itself
  // for a minute.
  m_host.ApplyTheme();
  m_host.Render();
}

void OptionsModel::EditTipSkin() {
  m_host.LaunchTipEditor(m_host.Settings().m_theme);
}

void OptionsModel::SetTimeNow(const wxString& server) {
  // The server goes straight to the tool; the settings keep their own until Accept.
  m_host.LaunchNetTime(server);
}

void OptionsModel::Accept(const SystemChoices& choices) {
  // Theme, zoom and opacity are not set here, as the previews already put them into the settings.
  // Autorun is no setting either: the host is told of it directly.
  Change([&](KivoConfig& c) {
    c.m_showClock = choices.showClock ? 1 : 0;
    c.m_ntpServer = choices.ntpServer;
    c.m_chime = choices.chime ? 1 : 0;
    c.m_clickThrough = choices.clickThrough ? 1 : 0;
  });
  m_host.ShowClock(choices.showClock);
  if (!choices.showClock) m_host.ShowNotice(HiddenNoticeTitle(), HiddenNoticeText(m_host.TrayShown()));
  m_host.ApplyClickThrough();
  m_host.SetAutorun(choices.autorun);
  // Saved last, once the settings hold all choices. The result is not needed here, since the
  // config reports a failed write through its OnSaveFailed function.
  m_host.Settings().SaveOptions();
}

void OptionsModel::Restore() {
  // Reloads into the copy, so the host must then apply opacity and theme again to undo what the
  // previews showed.
  Change([](KivoConfig& c) { c.ReloadAppearance(); });
  m_host.ApplyOpacity();
  m_host.ApplyTheme();
  m_host.Render();
}

}  // namespace kivo
