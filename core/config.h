#pragma once
// KivoConfig: every user setting of the clock, as a value. Settings live in
// an INI file that each action re-reads and rewrites whole, saving only the
// keys it changed. The skin and its pictures are the theme's (clock_theme.h).

#include <wx/string.h>

#include <functional>
#include <memory>

class wxFileConfig;

// Used when the settings file names no server.
extern const char* const kDefaultNtpServer;

// A copy holds the same settings, changed apart from then on, and stands for
// the same file: its saves go there and tell the same functions below, and
// what the file told once it does not tell again through a copy.
class KivoConfig {
 public:
  explicit KivoConfig(const wxString& fileName);

  void Load();
  // Each save returns whether the file was replaced; the in-memory settings
  // stay as changed either way. A file that could not be written (a full
  // disk, a read-only folder) also calls the OnSaveFailed function.
  bool SaveFixed() const;
  bool SaveTopmost() const;
  bool SaveClickThrough() const;
  bool SaveShowClock() const;
  bool SavePosition() const;
  bool SaveOptions() const;
  // Theme, opacity, zoom and time server back from the file.
  void ReloadAppearance();

  const wxString& FileName() const;

  // A settings file larger than this is read only up to its last line within
  // the limit and never saved: a save would write back only that part.
  static constexpr size_t kMaxFileBytes = 1u << 20;
  // Called once, the first time the file is found larger than kMaxFileBytes
  // (at once when that happened before).
  void OnFileTooLarge(std::function<void()> notify);
  // Called after each save whose file could not be written (not for a file
  // too large, which is never saved and told once).
  void OnSaveFailed(std::function<void()> notify);

  // Called with the name when the settings name a theme that is not one
  // folder inside "Skin", once for each such name (at once when that
  // happened before); m_theme is then "Default".
  void OnRefusedTheme(std::function<void(const wxString& name)> notify);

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

 private:
  class File;

  void ReadAppearance(wxFileConfig& cfg);

  std::shared_ptr<File> m_file;
};
