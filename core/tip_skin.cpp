/*
 * Reads a pop-up skin from its theme's XML file into the public fields of KivoTipSkin and writes
 * those fields back as XML. Load and TipSkinToXml share the element and attribute names, so a name
 * changed in one must change in the other or the value is lost on the next reading. The free
 * functions at the end turn stored values into what the pop-up shows and plays, leaving the skin
 * itself unchanged.
 */
#include "core/tip_skin.h"

#include "core/atomic_file.h"
#include "core/skin_xml.h"
#include "core/translate.h"

namespace sx = kivo::skinxml;

KivoTipSkin::KivoTipSkin(const wxString& theme) : m_theme(theme) {
  // The toolkit's default font until a file says otherwise.
  m_textFont.pointSize = m_buttonFont.pointSize = m_titleFont.pointSize = 10;
  Load();
}

bool KivoTipSkin::Load() {
  if (!kivo::IsPlainThemeName(m_theme)) return true;
  const auto doc = sx::ParseFile(kivo::ThemeFilePath(m_theme, "TipSkin.xml"));
  const TiXmlElement* root = sx::Root(doc.get());
  if (!root) return true;
  // Each element is optional by itself: a missing one leaves its fields as they were, which means
  // the defaults on the constructor's call and the earlier values on a later one.
  if (const TiXmlElement* e = root->FirstChildElement("背景图片")) {
    m_backgroundName = sx::Text(e);
    LoadBackground();
  }
  if (const TiXmlElement* e = root->FirstChildElement("背景音乐")) {
    m_musicName = sx::Text(e);
    m_playMode = sx::IntAttribute(e, "循环");
  }
  if (const TiXmlElement* e = root->FirstChildElement("提示文字")) {
    sx::ReadFontAndColour(e, m_textFont, m_textColour);
    m_textX = sx::IntAttribute(e, "X");
    m_textY = sx::IntAttribute(e, "Y");
    m_wrapChars = sx::IntAttribute(e, "换行字数");
  }
  if (const TiXmlElement* e = root->FirstChildElement("按钮")) {
    sx::ReadFontAndColour(e, m_buttonFont, m_buttonColour);
    m_buttonX = sx::IntAttribute(e, "X");
    m_buttonY = sx::IntAttribute(e, "Y");
    m_buttonText = sx::Text(e);
  }
  if (const TiXmlElement* e = root->FirstChildElement("标题")) {
    m_hasTitle = true;
    sx::ReadFontAndColour(e, m_titleFont, m_titleColour);
    m_titleX = sx::IntAttribute(e, "X");
    m_titleY = sx::IntAttribute(e, "Y");
    m_titleText = sx::Text(e);
  }
  return true;
}

void KivoTipSkin::LoadBackground() {
  // A bare file name needs a plain theme name to be looked up under; a name holding a slash is
  // accepted without one. When neither is the case the path stays empty and the picture is a
  // default one.
  const bool known = kivo::IsPlainThemeName(m_theme) || m_backgroundName.Find('/') != wxNOT_FOUND;
  const std::string path = known ? kivo::BackgroundPath(m_theme, m_backgroundName) : std::string();
  m_background = known ? kivo::Picture::LoadPng(path) : kivo::Picture();
  // Comes after m_background is set, because the ordinary picture is passed along. The width and
  // height below are also taken from that one, not from the sharper picture.
  m_background2x = kivo::Picture::LoadSharperPng(path, 2, m_background);
  m_bgWidth = m_background.Width();
  m_bgHeight = m_background.Height();
}

bool KivoTipSkin::Save() {
  // Load answers true for such a name and reads nothing, but here it must be a failure, since
  // nothing gets written.
  if (!kivo::IsPlainThemeName(m_theme)) return false;
  return kivo::WriteFileAtomically(kivo::ThemeFilePath(m_theme, "TipSkin.xml"), kivo::TipSkinToXml(*this));
}

namespace kivo {

std::string TipSkinToXml(const KivoTipSkin& skin) {
  TiXmlElement* root = nullptr;
  const auto doc = sx::NewDocument(root);
  sx::AddTextElement(root, "背景图片", skin.m_backgroundName);
  sx::AddTextElement(root, "背景音乐", skin.m_musicName)->SetAttribute("循环", skin.m_playMode);
  // LinkEndChild hands each new element to the tree, which then deletes it, so these raw pointers
  // need no delete here.
  auto* text = new TiXmlElement("提示文字");
  sx::WriteFontAndColour(text, skin.m_textFont, skin.m_textColour);
  text->SetAttribute("X", skin.m_textX);
  text->SetAttribute("Y", skin.m_textY);
  text->SetAttribute("换行字数", skin.m_wrapChars);
  root->LinkEndChild(text);
  auto* button = new TiXmlElement("按钮");
  sx::WriteFontAndColour(button, skin.m_buttonFont, skin.m_buttonColour);
  button->SetAttribute("X", skin.m_buttonX);
  button->SetAttribute("Y", skin.m_buttonY);
  button->LinkEndChild(new TiXmlText(sx::Utf8(skin.m_buttonText)));
  root->LinkEndChild(button);
  // Load takes the mere presence of this element as m_hasTitle, so an empty one must not be
  // written for a skin without a title.
  if (skin.m_hasTitle) {
    auto* title = new TiXmlElement("标题");
    sx::WriteFontAndColour(title, skin.m_titleFont, skin.m_titleColour);
    title->SetAttribute("X", skin.m_titleX);
    title->SetAttribute("Y", skin.m_titleY);
    title->LinkEndChild(new TiXmlText(sx::Utf8(skin.m_titleText)));
    root->LinkEndChild(title);
  }
  return sx::Print(*doc);
}

wxString ShownTitle(const KivoTipSkin& skin) {
  // Only the exact shipped wording is translated, and only in the returned copy: m_titleText keeps
  // the source words, so a later Save does not store a translation.
  return skin.m_titleText == wxS("您有一个提醒") ? KivoTr("您有一个提醒") : skin.m_titleText;
}

wxString ShownButtonText(const KivoTipSkin& skin) {
  return skin.m_buttonText == wxS("知道了") ? KivoTr("知道了") : skin.m_buttonText;
}

std::string MusicPath(const wxString& theme, const wxString& name) {
  return name.StartsWith("/") ? sx::Utf8(name) : ThemeFilePath(theme, name);
}

MusicPlay PlayModeEffect(int playMode) {
  if (playMode == 0) return MusicPlay::None;
  return playMode == 2 ? MusicPlay::Repeat : MusicPlay::Once;
}

}  // namespace kivo
