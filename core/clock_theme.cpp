#include "core/clock_theme.h"

namespace kivo {

void ClockTheme::Load(const wxString& theme) {
  // Every path of the skin and its pictures is built from this name.
  m_skin.Load(IsPlainThemeName(theme) ? theme : wxString(kDefaultTheme));
  LoadBackground();
}

void ClockTheme::LoadBackground() {
  const std::string path = BackgroundPath(m_skin.m_theme, m_skin.m_backgroundName);
  m_background = Picture::LoadPng(path);
  m_background2x = Picture::LoadSharperPng(path, 2, m_background);
  if (!m_background.IsOk() && m_plainBackground) m_background = m_plainBackground();
}

void ClockTheme::DropSharperBackground() {
  m_background2x = Picture();
}

}  // namespace kivo
