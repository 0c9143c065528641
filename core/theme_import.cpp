/*
 * Decides what a theme stores for a chosen picture or music file, copying the file into the theme
 * folder when the user agrees. An ImportRule supplies the ending and texts, Prompts carries the
 * dialogue, and CopyInto does the file work.
 */
#include "core/theme_import.h"

#include "core/atomic_file.h"
#include "core/skin.h"
#include "core/translate.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace kivo {
namespace {

// Read whole and replaced atomically: a copy onto the same file by another
// spelling of its path cannot truncate it.
bool CopyInto(const wxString& from, const wxString& to) {
  // Reading may go one byte past the limit, so a file of exactly 64 MiB passes while a longer one
  // fails the size check before anything is written.
  constexpr size_t kMaxFile = 64u << 20;
  std::string bytes;
  return ReadWholeFile(std::string(from.utf8_str()), bytes, kMaxFile + 1) && bytes.size() <= kMaxFile &&
         WriteFileAtomically(std::string(to.utf8_str()), bytes);
}

}  // namespace

const ImportRule kPictureImport{
    ".PNG", [] { return KivoTr("抱歉，暂时只支持PNG格式的图片。"); },
    [] {
      return KivoTr("是否将其图片复制到主题文件夹中？\n该主题文件夹位于：\n%s\n提示这将会覆盖同名文件。");
    }};
const ImportRule kMusicImport{
    ".MP3", [] { return KivoTr("抱歉，暂时只支持MP3格式的音乐。"); },
    [] {
      return KivoTr("是否将其音乐复制到主题文件夹中？\n该主题文件夹位于：\n%s\n提示这将会覆盖同名文件。");
    }};

wxString CopyQuestion(const ImportRule& rule, const wxString& themeFolder) {
  // The translated text is itself the format, so each translation must keep its single %s.
  return wxString::Format(rule.copyQuestion(), themeFolder);
}

wxString CopyFailedMessage() {
  return KivoTr("复制文件失败！我只好放弃复制文件。");
}

wxString ThemeFolder(const wxString& theme) {
  // Follows the working directory at the time of the call.
  return wxGetCwd() + "/Skin/" + theme + "/";
}

std::optional<wxString> ImportIntoTheme(Prompts& prompts, const wxString& chosenPath, const wxString& theme,
                                        const ImportRule& rule) {
  const wxString folder = ThemeFolder(theme);
  const wxString name = wxFileName(chosenPath).GetFullName();
  if (!name.Upper().EndsWith(rule.ending)) {
    prompts.Message(rule.wrongEnding());
    return std::nullopt;
  }
  // Checked before the name becomes part of a destination path; the user is not asked.
  if (!IsPlainThemeName(theme)) return chosenPath;
  const wxString destination = folder + name;
  // Compares spelling only; another spelling of the same path goes on to the question and copy.
  if (chosenPath == destination) return name;
  if (!prompts.AskYesNo(CopyQuestion(rule, folder), KivoTr("提示："))) return chosenPath;
  if (CopyInto(chosenPath, destination)) return name;
  prompts.Message(CopyFailedMessage());
  return chosenPath;
}

}  // namespace kivo
