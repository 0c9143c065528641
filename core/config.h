#pragma once
// KivoConfig: every user setting of the clock, the current skin and its
// background picture. Settings live in an INI file that each action re-reads
// and rewrites whole, saving only the keys it changed.

#include "core/picture.h"
#include "core/skin.h"

#include <wx/string.h>

#include <functional>
#include <memory>

class wxFileConfig;

// Used when the settings file names no server.
extern const char* const kDefaultNtpServer;

class KivoConfig {
 public:
  explicit KivoConfig(const wxString& fileName);
  virtual ~KivoConfig();

  void Load();
  // Each save returns whether the file was replaced; the in-memory settings
  // stay as changed either way. A file that could not be written (a full
  // disk, a read-only folder) also calls the OnSaveFailed function.
  bool SaveFixed();
  bool SaveTopmost();
  bool SaveClickThrough();
  bool SaveShowClock();
  bool SavePosition();
  bool SaveOptions();
  void ReloadAppearance();

  // Loads the skin's background picture (see skin.h for where it is looked
  // up); when it cannot be used, the picture that `plain` makes, if set.
  void LoadBackground();
  void OnUnusableBackground(std::function<kivo::Picture()> plain);

  // A settings file larger than this is read only up to its last line within
  // the limit and never saved: a save would write back only that part.
  static constexpr size_t kMaxFileBytes = 1u << 20;
  // Called once, the first time the file is found larger than kMaxFileBytes
  // (at once when that happened before).
  void OnFileTooLarge(std::function<void()> notify);
  // Called after each save whose file could not be written (not for a file
  // too large, which is never saved and told once).
  void OnSaveFailed(std::function<void()> notify) { m_onSaveFailed = std::move(notify); }

  // Called with the name when the settings name a theme that is not one
  // folder inside "Skin", once for each such name (at once when that
  // happened before); m_theme is then "Default".
  void OnRefusedTheme(std::function<void(const wxString& name)> notify);

  kivo::Picture m_background;
  // The background drawn at twice the pixels, when the skin ships one.
  kivo::Picture m_background2x;
  int m_bgWidth = 0;
  int m_bgHeight = 0;
  int m_x = 0;
  int m_y = 0;
  int m_opacity = 255;
  double m_zoom = 1.0;
  wxString m_theme;
  int m_fixed = 0;
  int m_topmost = 0;
  int m_chime = 1;
  int m_showClock = 1;
  int m_clickThrough = 0;
  wxString m_ntpServer;
  KivoSkin m_skin;
  wxString m_fileName;

 private:
  std::unique_ptr<wxFileConfig> Open(bool& mayBeSaved);
  void ReadAppearance(wxFileConfig& cfg);
  bool Update(const std::function<void(wxFileConfig&)>& write);

  bool m_foundTooLarge = false;
  std::function<void()> m_onTooLarge;
  wxString m_refusedTheme;
  std::function<kivo::Picture()> m_plainBackground;
  std::function<void(const wxString&)> m_onRefusedTheme;
  std::function<void()> m_onSaveFailed;
};
