/*
 * Lets code written for a kivo::ClockHost run under test with nothing drawn. Requests such as
 * Render append one string to calls, some with an argument or the current setting joined on, so a
 * test can compare the whole list and catch a missing, repeated or misplaced request.
 * KivoConfig.ini has to be in the working folder before construction, because the constructor
 * loads the theme that the settings name.
 */
#pragma once
// A ClockHost without a window: the settings file, skin and picture are the
// real ones in the working folder, and every request to the clock is
// recorded in order.

#include "core/clock_host.h"

#include <string>
#include <vector>

namespace kivo::test {

class RecordingHost : public kivo::ClockHost {
 public:
  // The body runs after every member is built, so calls and theme are ready for it. It leaves one
  // ApplyTheme entry behind.
  RecordingHost() : config(wxS("KivoConfig.ini")) { ApplyTheme(); }

  const KivoConfig& Settings() const override { return config; }
  void ChangeSettings(const KivoConfig& settings) override { config = settings; }
  kivo::ClockTheme& Theme() override { return theme; }
  void ApplyTheme() override {
    calls.push_back("ApplyTheme");
    theme.Load(config.m_theme);
  }
  void ApplyRegion() override { calls.push_back("ApplyRegion:" + Utf8(theme.Skin().m_regionCode)); }
  // alpha stays at -1 until this runs, which tells an opacity never applied from one that was.
  void ApplyOpacity() override {
    calls.push_back("ApplyOpacity");
    alpha = config.m_opacity;
  }
  void Render() override { calls.push_back("Render"); }
  void ShowClock(bool shown) override { calls.push_back(shown ? "Show" : "Hide"); }
  void ApplyClickThrough() override {
    calls.push_back("ClickThrough:" + std::to_string(config.m_clickThrough));
  }
  void ShowNotice(const wxString& title, const wxString& text) override {
    calls.push_back("Notice:" + Utf8(title) + Utf8(text));
  }
  bool TrayShown() override { return trayShown; }
  void LaunchNetTime(const wxString& server) override { calls.push_back("NetTime:" + Utf8(server)); }
  void LaunchTipEditor(const wxString& theme) override { calls.push_back("TipEditor:" + Utf8(theme)); }
  bool AutorunExists() override { return autorun; }
  void SetAutorun(bool wanted) override {
    calls.push_back(wanted ? "Autorun:1" : "Autorun:0");
    autorun = wanted;
  }

  static std::string Utf8(const wxString& s) { return std::string(s.utf8_str()); }

  KivoConfig config;
  kivo::ClockTheme theme;
  std::vector<std::string> calls;
  int alpha = -1;
  bool autorun = false;
  bool trayShown = true;
};

}  // namespace kivo::test
