/*
 * Reads a theme's skin file into a KivoSkin and writes it back. Load goes on only with a theme
 * name that is one plain folder, then parses the XML and fills the fields in file order. Save
 * tests the name held in m_theme again and has SkinToXml build the whole text in memory before the
 * file is touched. Element names serve as XML tags, so the writer passes them through
 * ValidElementName, while the reader takes tags as they come.
 */
#include "core/skin.h"

#include "core/atomic_file.h"
#include "core/skin_xml.h"
#include "core/text.h"

namespace kivo {
namespace {

using skinxml::Utf8;

// These are the ranges XML 1.0 allows at the start of a name, less ':'. The gaps at 0xD7 and 0xF7
// keep out the multiplication and division signs.
bool IsNameStart(wxUniChar::value_type c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' || (c >= 0xC0 && c <= 0xD6) ||
         (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) || (c >= 0x370 && c <= 0x37D) ||
         (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) || (c >= 0x2070 && c <= 0x218F) ||
         (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFDCF) ||
         (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// The reader takes ':' as part of a name too, but it means a namespace
// prefix elsewhere, so it is left out.
bool IsNameChar(wxUniChar::value_type c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

}  // namespace

bool IsPlainThemeName(const wxString& theme) {
  // A NUL would end the path early, and with it the name.
  return !theme.empty() && theme != "." && theme != ".." && theme.Find('/') == wxNOT_FOUND &&
         theme.Find(wxUniChar(0)) == wxNOT_FOUND;
}

std::string ThemeFilePath(const wxString& theme, const wxString& file) {
  return "Skin/" + Utf8(theme) + "/" + Utf8(file);
}

std::string BackgroundPath(const wxString& theme, const wxString& name) {
  if (name.Find('/') != wxNOT_FOUND) return Utf8(name);
  return ThemeFilePath(theme, name);
}

bool IsValidElementName(const wxString& name) {
  if (name.empty()) return false;
  bool first = true;
  for (wxUniChar c : name) {
    if (first ? !IsNameStart(c.GetValue()) : !IsNameChar(c.GetValue())) return false;
    first = false;
  }
  return true;
}

wxString ValidElementName(const wxString& name) {
  if (IsValidElementName(name)) return name;
  wxString out;
  // "1 a" first becomes "1_a", as a digit may stand inside a name, then gains a leading "_"
  // because it may not stand first. Different names can end up alike: "a b" and "a:b" both give
  // "a_b".
  for (wxUniChar c : name) out += IsNameChar(c.GetValue()) ? c : wxUniChar('_');
  if (out.empty() || !IsNameStart(out[0].GetValue())) out.Prepend("_");
  return out;
}

std::string SkinToXml(const KivoSkin& skin) {
  TiXmlElement* root = nullptr;
  const auto doc = skinxml::NewDocument(root);
  skinxml::AddTextElement(root, "背景图片", skin.m_backgroundName);
  skinxml::AddTextElement(root, "区域代码", skin.m_regionCode);
  auto* list = new TiXmlElement("显示条目");
  // A TinyXML parent owns the children linked to it, so the nodes made here are freed with doc.
  root->LinkEndChild(list);
  for (const SkinElement& el : skin.m_elements) {
    auto* e = new TiXmlElement(Utf8(ValidElementName(el.name)));
    e->SetAttribute("显示", el.shown ? "1" : "0");
    skinxml::WriteFontAndColour(e, el.font, el.colour);
    e->SetAttribute("对齐", FormatFixed1(el.align));
    e->SetAttribute("X", el.x);
    e->SetAttribute("Y", el.y);
    e->LinkEndChild(new TiXmlText(Utf8(el.content)));
    list->LinkEndChild(e);
  }
  return skinxml::Print(*doc);
}

}  // namespace kivo

bool KivoSkin::Load(const wxString& theme) {
  // Stored before the check, so after a refused name Save refuses too instead of writing to the
  // earlier theme's file.
  m_theme = theme;
  if (!kivo::IsPlainThemeName(theme)) return true;
  namespace sx = kivo::skinxml;
  const auto doc = sx::ParseFile(kivo::ThemeFilePath(theme, "ClockSkin.xml"));
  const TiXmlElement* root = sx::Root(doc.get());
  if (!root) return true;
  if (const TiXmlElement* e = root->FirstChildElement("背景图片")) m_backgroundName = sx::Text(e);
  if (const TiXmlElement* e = root->FirstChildElement("区域代码")) m_regionCode = sx::Text(e);
  // Reached only with a root: a file that does not parse keeps the old elements, one without the
  // list leaves none.
  m_elements.clear();
  const TiXmlElement* list = root->FirstChildElement("显示条目");
  if (!list) return true;
  // One working record for all children: an element without a usable colour
  // takes the colour of the one before it.
  SkinElement work;
  // Black for a first element without a usable colour, in place of SkinElement's white.
  work.colour = kivo::Rgba{0, 0, 0, 254};
  for (const TiXmlElement* c = list->FirstChildElement(); c; c = c->NextSiblingElement()) {
    work.name = kivo::FromUtf8Lossy(c->ValueStr());
    work.shown = sx::RawAttribute(c, "显示") == "1";
    sx::ReadFontAndColour(c, work.font, work.colour);
    work.align = kivo::ParseCDouble(sx::RawAttribute(c, "对齐"));
    work.x = sx::IntAttribute(c, "X");
    work.y = sx::IntAttribute(c, "Y");
    work.content = sx::Text(c);
    m_elements.push_back(work);
  }
  return true;
}

bool KivoSkin::Save() {
  if (!kivo::IsPlainThemeName(m_theme)) return false;
  return kivo::WriteFileAtomically(kivo::ThemeFilePath(m_theme, "ClockSkin.xml"), kivo::SkinToXml(*this));
}
