#pragma once
// The clock window as the settings dialogs' ClockHost.

#include "core/clock_host.h"

class KivoClockFrame;

class FrameClockHost : public kivo::ClockHost {
 public:
  explicit FrameClockHost(KivoClockFrame& frame) : m_frame(frame) {}

  KivoConfig& Config() override;
  void ApplyTheme() override;
  void ApplyRegion() override;
  void ApplyOpacity() override;
  void Render() override;
  void ShowClock(bool shown) override;
  void ApplyClickThrough() override;
  void ShowNotice(const wxString& title, const wxString& text) override;
  void LaunchNetTime(const wxString& server) override;
  // Starts "KivoTip <theme> /Option" from the program folder.
  void LaunchTipEditor(const wxString& theme) override;
  bool AutorunExists() override;
  void SetAutorun(bool wanted) override;

  KivoClockFrame& Frame() { return m_frame; }

 private:
  KivoClockFrame& m_frame;
};
