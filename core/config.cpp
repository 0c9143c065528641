#include "core/config.h"

#include "core/atomic_file.h"
#include "core/skin.h"
#include "core/text.h"

#include <wx/fileconf.h>
#include <wx/mstream.h>
#include <wx/sstream.h>

#include <algorithm>
#include <map>
#include <memory>
#include <string_view>
#include <utility>
#include <vector>

const char* const kDefaultNtpServer = "pool.ntp.org";

namespace {

const wxString kKeyX = wxS("位置/X");
const wxString kKeyY = wxS("位置/Y");
const wxString kKeyTheme = wxS("界面/主题");
const wxString kKeyOpacity = wxS("界面/不透明度");
const wxString kKeyZoom = wxS("界面/缩放大小");
const wxString kKeyFixed = wxS("选项/是否固定");
const wxString kKeyTopmost = wxS("选项/是否置顶");
const wxString kKeyShowClock = wxS("选项/显示时钟");
const wxString kKeyClickThrough = wxS("选项/有影无形");
const wxString kKeyChime = wxS("选项/整点报时");
const wxString kKeyNtp = wxS("选项/NTP");

// Trailing blanks the configuration class trims off a name: wxIsspace of
// ASCII only, less the line ends.
constexpr const char* kTrailingBlanks = " \t\v\f";

// Where a line starts for the configuration class: past every character
// that wxIsspace calls a blank, which in a UTF-8 locale takes in Unicode
// spaces such as U+3000. The text is valid UTF-8.
size_t FirstNonBlank(std::string_view line) {
  size_t at = 0;
  while (at < line.size()) {
    const auto lead = static_cast<unsigned char>(line[at]);
    const size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    const wxString c = wxString::FromUTF8(line.data() + at, std::min(length, line.size() - at));
    if (c.length() != 1 || !wxIsspace(c[0])) return at;
    at += length;
  }
  return std::string_view::npos;
}

// The group a "[...]" line opens, as the configuration class reads it: a
// backslash escapes the next character, and empty, "." and ".." parts of
// the path fold away. False for any other line.
bool GroupOfLine(std::string_view line, std::string& group) {
  const size_t open = FirstNonBlank(line);
  if (open == std::string_view::npos || line[open] != '[') return false;
  std::string path;
  size_t i = open + 1;
  for (; i < line.size() && line[i] != ']' && line[i] != '\0'; ++i) {
    if (line[i] == '\\' && ++i == line.size()) return false;
    if (line[i] == '\0') return false;
    path += line[i];
  }
  if (i == line.size() || line[i] != ']') return false;
  std::vector<std::string> parts;
  size_t from = 0;
  while (from <= path.size()) {
    size_t to = path.find('/', from);
    if (to == std::string::npos) to = path.size();
    const std::string part = path.substr(from, to - from);
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
    } else if (!part.empty() && part != ".") {
      parts.push_back(part);
    }
    from = to + 1;
  }
  group.clear();
  for (const std::string& part : parts) group += "/" + part;
  return true;
}

// Whether the configuration class would read line as an entry without a
// name: "=value", or a name that is nothing once its escapes are taken out
// ("\\ =value": the escaped blank is trimmed off, leaving a lone backslash).
// Its own reading: the name runs to the first "=" not escaped by a
// backslash, trailing blanks go, then each backslash takes the character
// after it literally.
bool NamelessEntry(std::string_view line) {
  const size_t first = FirstNonBlank(line);
  if (first == std::string_view::npos) return false;
  size_t end = first;
  while (end < line.size() && line[end] != '=') end += line[end] == '\\' ? 2 : 1;
  if (end >= line.size()) return false;  // no "=": the class only complains
  std::string_view name = line.substr(first, end - first);
  name = name.substr(0, name.find_last_not_of(kTrailingBlanks) + 1);  // npos + 1: nothing
  // Only a lone trailing backslash escapes nothing and vanishes.
  return name.empty() || name == "\\";
}

// What the configuration class is given of the file. It asserts (a dialog in
// the programs) on a group that opens twice and trips over lines such as
// "=value", which have no name (NamelessEntry); so the lines of each group are put together
// under its first heading, in the order of the file (a later value of a key
// still wins), and nameless lines are dropped. Lines end at "\n", "\r\n"
// or a lone "\r", as the class splits them.
std::string TidyEntries(const std::string& text) {
  std::vector<std::string> order{""};
  std::map<std::string, std::string> groups;
  std::string* current = &groups[""];
  size_t pos = 0;
  while (pos < text.size()) {
    const size_t end = std::min(text.find_first_of("\r\n", pos), text.size());
    const std::string_view line = std::string_view(text).substr(pos, end - pos);
    pos = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    std::string group;
    if (GroupOfLine(line, group)) {
      const auto [it, added] = groups.try_emplace(group);
      if (added) {
        order.push_back(group);
        if (!group.empty()) it->second.append(line).append("\n");
      }
      current = &it->second;
      continue;
    }
    if (NamelessEntry(line)) continue;
    current->append(line).append("\n");
  }
  std::string out;
  out.reserve(text.size() + 1);
  for (const std::string& group : order) out += groups[group];
  return out;
}

// A configuration built from text: any byte-order mark picks the encoding.
std::unique_ptr<wxFileConfig> ConfigFromText(const std::string& text) {
  wxMemoryInputStream in(text.data(), text.size());
  auto cfg = std::make_unique<wxFileConfig>(in, wxConvUTF8);
  // "$HOME" in a theme or server name is a name, not a variable.
  cfg->SetExpandEnvVars(false);
  return cfg;
}

int ReadInt(wxFileConfig& cfg, const wxString& key, int def) {
  wxString text;
  long value = 0;
  if (!cfg.Read(key, &text) || !kivo::ParseWholeLong(std::string(text.utf8_str()), value)) return def;
  if (value < INT_MIN || value > INT_MAX) return def;
  return static_cast<int>(value);
}

double ReadDouble(wxFileConfig& cfg, const wxString& key, double def) {
  wxString text;
  double value = 0;
  if (!cfg.Read(key, &text) || !kivo::ParseWholeDouble(std::string(text.utf8_str()), value)) return def;
  return value;
}

wxString ReadString(wxFileConfig& cfg, const wxString& key, const wxString& def) {
  wxString text;
  return cfg.Read(key, &text) ? text : def;
}

void WriteInt(wxFileConfig& cfg, const wxString& key, int value) {
  cfg.Write(key, wxString::Format("%d", value));
}

}  // namespace

// What the settings keep of their file, whichever copy reads or saves it.
class KivoConfig::File {
 public:
  explicit File(const wxString& name) : m_name(name) {}

  // The file as it is now. Absent reads as empty, and so does one that
  // cannot be read, which no save may then replace; of a file over the limit
  // the lines within it are read, and no save may replace it either.
  std::unique_ptr<wxFileConfig> Open(bool& mayBeSaved);
  bool Update(const std::function<void(wxFileConfig&)>& write);
  // The theme as the settings name it, or "Default" in place of one that is
  // refused.
  wxString UsableTheme(const wxString& theme);

  const wxString m_name;
  bool m_foundTooLarge = false;
  std::function<void()> m_onTooLarge;
  wxString m_refusedTheme;
  std::function<void(const wxString&)> m_onRefusedTheme;
  std::function<void()> m_onSaveFailed;
};

std::unique_ptr<wxFileConfig> KivoConfig::File::Open(bool& mayBeSaved) {
  std::string bytes;
  const kivo::FileRead read = kivo::ReadFileUpTo(std::string(m_name.utf8_str()), bytes, kMaxFileBytes);
  mayBeSaved = read == kivo::FileRead::Ok || read == kivo::FileRead::Absent;
  std::string text = kivo::DecodeTextFile(bytes);
  if (read == kivo::FileRead::TooLarge) {
    text.resize(text.rfind('\n') + 1);  // npos + 1: nothing
    if (!m_foundTooLarge) {
      m_foundTooLarge = true;
      if (m_onTooLarge) m_onTooLarge();
    }
  }
  return ConfigFromText(TidyEntries(text));
}

bool KivoConfig::File::Update(const std::function<void(wxFileConfig&)>& write) {
  bool mayBeSaved = false;
  auto cfg = Open(mayBeSaved);
  if (!mayBeSaved) return false;
  write(*cfg);
  wxStringOutputStream out(nullptr, wxConvUTF8);
  bool saved = cfg->Save(out, wxConvUTF8);
  if (saved) {
    const wxScopedCharBuffer utf8 = out.GetString().utf8_str();
    saved = kivo::WriteFileAtomically(std::string(m_name.utf8_str()),
                                      std::string_view(utf8.data(), utf8.length()));
  }
  if (!saved && m_onSaveFailed) m_onSaveFailed();
  return saved;
}

wxString KivoConfig::File::UsableTheme(const wxString& theme) {
  // Every path of the skins and their editors is built from this name.
  if (kivo::IsPlainThemeName(theme)) return theme;
  const bool told = theme == m_refusedTheme;
  m_refusedTheme = theme;
  if (!told && m_onRefusedTheme) m_onRefusedTheme(m_refusedTheme);
  return kivo::kDefaultTheme;
}

KivoConfig::KivoConfig(const wxString& fileName) : m_file(std::make_shared<File>(fileName)) {
  Load();
}

const wxString& KivoConfig::FileName() const {
  return m_file->m_name;
}

void KivoConfig::OnFileTooLarge(std::function<void()> notify) {
  m_file->m_onTooLarge = std::move(notify);
  if (m_file->m_foundTooLarge && m_file->m_onTooLarge) m_file->m_onTooLarge();
}

void KivoConfig::OnSaveFailed(std::function<void()> notify) {
  m_file->m_onSaveFailed = std::move(notify);
}

void KivoConfig::OnRefusedTheme(std::function<void(const wxString& name)> notify) {
  m_file->m_onRefusedTheme = std::move(notify);
  if (!m_file->m_refusedTheme.empty() && m_file->m_onRefusedTheme)
    m_file->m_onRefusedTheme(m_file->m_refusedTheme);
}

void KivoConfig::Load() {
  bool mayBeSaved = false;
  auto cfg = m_file->Open(mayBeSaved);
  m_x = ReadInt(*cfg, kKeyX, 0);
  m_y = ReadInt(*cfg, kKeyY, 0);
  ReadAppearance(*cfg);
  m_fixed = ReadInt(*cfg, kKeyFixed, 0) != 0;
  m_topmost = ReadInt(*cfg, kKeyTopmost, 0) != 0;
  m_showClock = ReadInt(*cfg, kKeyShowClock, 1) != 0;
  m_clickThrough = ReadInt(*cfg, kKeyClickThrough, 0) != 0;
  m_chime = ReadInt(*cfg, kKeyChime, 1) != 0;
  m_ntpServer = ReadString(*cfg, kKeyNtp, kDefaultNtpServer);
}

void KivoConfig::ReadAppearance(wxFileConfig& cfg) {
  m_theme = m_file->UsableTheme(ReadString(cfg, kKeyTheme, kivo::kDefaultTheme));
  m_opacity = ReadInt(cfg, kKeyOpacity, 255);
  if (static_cast<unsigned>(m_opacity - 50) > 205u) m_opacity = 255;
  m_zoom = ReadDouble(cfg, kKeyZoom, 1.0);
  if (!(m_zoom >= 0.5 && m_zoom <= 2.0)) m_zoom = 1.0;
}

void KivoConfig::ReloadAppearance() {
  bool mayBeSaved = false;
  auto cfg = m_file->Open(mayBeSaved);
  ReadAppearance(*cfg);
  m_ntpServer = ReadString(*cfg, kKeyNtp, kDefaultNtpServer);
}

bool KivoConfig::SaveFixed() const {
  return m_file->Update([&](wxFileConfig& c) { WriteInt(c, kKeyFixed, m_fixed ? 1 : 0); });
}

bool KivoConfig::SaveTopmost() const {
  return m_file->Update([&](wxFileConfig& c) { WriteInt(c, kKeyTopmost, m_topmost ? 1 : 0); });
}

bool KivoConfig::SaveClickThrough() const {
  return m_file->Update([&](wxFileConfig& c) { WriteInt(c, kKeyClickThrough, m_clickThrough ? 1 : 0); });
}

bool KivoConfig::SaveShowClock() const {
  return m_file->Update([&](wxFileConfig& c) { WriteInt(c, kKeyShowClock, m_showClock ? 1 : 0); });
}

bool KivoConfig::SavePosition() const {
  return m_file->Update([&](wxFileConfig& c) {
    WriteInt(c, kKeyX, m_x);
    WriteInt(c, kKeyY, m_y);
  });
}

bool KivoConfig::SaveOptions() const {
  return m_file->Update([&](wxFileConfig& c) {
    WriteInt(c, kKeyShowClock, m_showClock ? 1 : 0);
    WriteInt(c, kKeyClickThrough, m_clickThrough ? 1 : 0);
    WriteInt(c, kKeyChime, m_chime ? 1 : 0);
    c.Write(kKeyNtp, m_ntpServer);
    c.Write(kKeyTheme, m_theme);
    WriteInt(c, kKeyOpacity, m_opacity);
    c.Write(kKeyZoom, wxString(kivo::FormatNumber(m_zoom)));
  });
}
