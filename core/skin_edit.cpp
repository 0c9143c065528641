/*
 * Applies the editor's changes to the live skin held by the host's theme. The element setters go
 * through Edit, which needs a current element, changes it in place and then has the host draw; the
 * choosers ask the prompts first and edit only on an answer. m_current is an index, and HasCurrent
 * compares it with the present size of the list, so an index past the end of a shrunken list
 * counts as none.
 */
#include "core/skin_edit.h"

#include "core/theme_import.h"
#include "core/translate.h"

#include "core/atomic_file.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace kivo {

wxString InvalidNameMessage(const wxString& name) {
  return wxString::Format(
      KivoTr("抱歉，名称“%s”不能使用。\n名称须以字母、汉字或下划线开头，"
             "只能包含字母、汉字、数字、下划线（_）、连字符（-）和点（.），不能有空格或其他符号。"),
      name);
}

int AlignmentPosition(double align) {
  // 0.5 and 1.0 are exact in binary, so == finds them; another value, such as 0.3 from a skin
  // file, shows as position 0.
  if (align == 0.5) return 1;
  if (align == 1.0) return 2;
  return 0;
}

double AlignmentOfPosition(int position) {
  switch (position) {
    case 1:
      return 0.5;
    case 2:
      return 1.0;
    default:
      return 0.0;
  }
}

wxString AlignmentWord(int position) {
  switch (position) {
    case 0:
      return KivoTr("左对齐");
    case 1:
      return KivoTr("居中");
    case 2:
      return KivoTr("右对齐");
    default:
      return wxString();
  }
}

void SkinEditModel::Select(int index) {
  m_current = index >= 0 && index < Count() ? index : -1;
}

int SkinEditModel::Add() {
  // Growing the vector may move its elements, so a reference from CurrentElement() must not be
  // kept across this call; the index m_current stays right.
  Skin().m_elements.emplace_back();
  return Count() - 1;
}

bool SkinEditModel::DeleteCurrent() {
  if (!HasCurrent()) return false;
  Skin().m_elements.erase(Skin().m_elements.begin() + m_current);
  // The old index would now mean the following element, so it is dropped before drawing.
  m_current = -1;
  m_host.Render();
  return true;
}

bool SkinEditModel::Edit(const std::function<void(SkinElement&)>& change) {
  if (!HasCurrent()) return false;
  change(Skin().m_elements[m_current]);
  m_host.Render();
  return true;
}

bool SkinEditModel::SetShown(bool shown) {
  return Edit([&](SkinElement& e) { e.shown = shown; });
}

SkinEditModel::Rename SkinEditModel::SetName(const wxString& name) {
  if (!HasCurrent()) return Rename::NoElement;
  if (!IsValidElementName(name)) return Rename::Refused;
  Edit([&](SkinElement& e) { e.name = name; });
  return Rename::Changed;
}

bool SkinEditModel::SetContent(const wxString& content) {
  return Edit([&](SkinElement& e) { e.content = content; });
}

bool SkinEditModel::ChooseFont() {
  if (!HasCurrent()) return false;
  SkinFont chosen;
  if (!m_prompts.ChooseFont(CurrentElement().font, chosen)) return false;
  return Edit([&](SkinElement& e) { e.font = chosen; });
}

bool SkinEditModel::ChooseColour() {
  if (!HasCurrent()) return false;
  Rgba chosen;
  if (!m_prompts.ChooseColour(CurrentElement().colour, chosen)) return false;
  // Loading a skin sets the same alpha, so the colour does not change when saved and read again.
  chosen.alpha = 254;
  return Edit([&](SkinElement& e) { e.colour = chosen; });
}

bool SkinEditModel::SetAlignmentPosition(int position) {
  return Edit([&](SkinElement& e) { e.align = AlignmentOfPosition(position); });
}

bool SkinEditModel::SetX(int x) {
  return Edit([&](SkinElement& e) { e.x = x; });
}

bool SkinEditModel::SetY(int y) {
  return Edit([&](SkinElement& e) { e.y = y; });
}

void SkinEditModel::SetRegion(const wxString& code) {
  Skin().m_regionCode = code;
  m_host.ApplyRegion();
  m_host.Render();
}

wxString SkinEditModel::ThemeFolder() const {
  // Qualified because the member hides the free function of the same name.
  return kivo::ThemeFolder(m_host.Settings().m_theme);
}

bool SkinEditModel::BrowseBackground() {
  wxString chosen;
  // TRANSLATORS: a file chooser's title; in its filter beside it only the name before "|" is shown
  // text, the pattern after it stays.
  if (!m_prompts.ChooseFile(KivoTr("选择背景图片"), KivoTr("PNG 图片(*.png)|*.png"), chosen)) return false;
  // The theme comes from the settings, not from the skin's m_theme. Without a name the skin is
  // left untouched.
  const auto name = ImportIntoTheme(m_prompts, chosen, m_host.Settings().m_theme, kPictureImport);
  if (!name) return false;
  Skin().m_backgroundName = *name;
  m_host.Theme().LoadBackground();
  m_host.Render();
  return true;
}

}  // namespace kivo
