#include "core/skin_edit.h"

#include "core/theme_import.h"

#include "core/atomic_file.h"

#include <wx/filefn.h>
#include <wx/filename.h>

namespace kivo {

const wxString kPngOnlyMessage = wxS("抱歉，暂时只支持PNG格式的图片。");
const wxString kCopyFailedMessage = wxS("复制文件失败！我只好放弃复制文件。");
const wxString kQuestionCaption = wxS("提示：");

wxString CopyQuestion(const wxString& themeFolder) {
  return wxString::Format(
      wxS("是否将其图片复制到主题文件夹中？\n该主题文件夹位于：\n%s\n提示这将会覆盖同名文件。"), themeFolder);
}

wxString InvalidNameMessage(const wxString& name) {
  return wxString::Format(
      wxS("抱歉，名称“%s”不能使用。\n名称须以字母、汉字或下划线开头，"
          "只能包含字母、汉字、数字、下划线（_）、连字符（-）和点（.），不能有空格或其他符号。"),
      name);
}

int AlignmentPosition(double align) {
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
      return wxS("左对齐");
    case 1:
      return wxS("居中");
    case 2:
      return wxS("右对齐");
    default:
      return wxString();
  }
}

void SkinEditModel::Select(int index) { m_current = index >= 0 && index < Count() ? index : -1; }

int SkinEditModel::Add() {
  Skin().m_elements.emplace_back();
  return Count() - 1;
}

bool SkinEditModel::DeleteCurrent() {
  if (!HasCurrent()) return false;
  Skin().m_elements.erase(Skin().m_elements.begin() + m_current);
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

wxString SkinEditModel::ThemeFolder() const { return kivo::ThemeFolder(m_host.Config().m_theme); }

bool SkinEditModel::BrowseBackground() {
  wxString chosen;
  if (!m_prompts.ChooseFile(wxS("Select file"), wxS("PNG Files(*.png)|*.png"), chosen)) return false;
  const auto name = ImportIntoTheme(m_prompts, chosen, m_host.Config().m_theme, kPictureImport);
  if (!name) return false;
  Skin().m_backgroundName = *name;
  m_host.Config().LoadBackground();
  m_host.Render();
  return true;
}

}  // namespace kivo
