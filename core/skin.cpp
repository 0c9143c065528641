#include "core/skin.h"

#include "core/atomic_file.h"
#include "core/text.h"

#include <tinyxml.h>

namespace kivo {
namespace {

std::string Utf8(const wxString& s) {
  const wxScopedCharBuffer b = s.utf8_str();
  return std::string(b.data(), b.length());
}

bool IsNameStart(wxUniChar::value_type c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_' ||
         (c >= 0xC0 && c <= 0xD6) || (c >= 0xD8 && c <= 0xF6) || (c >= 0xF8 && c <= 0x2FF) ||
         (c >= 0x370 && c <= 0x37D) || (c >= 0x37F && c <= 0x1FFF) || (c >= 0x200C && c <= 0x200D) ||
         (c >= 0x2070 && c <= 0x218F) || (c >= 0x2C00 && c <= 0x2FEF) || (c >= 0x3001 && c <= 0xD7FF) ||
         (c >= 0xF900 && c <= 0xFDCF) || (c >= 0xFDF0 && c <= 0xFFFD) || (c >= 0x10000 && c <= 0xEFFFF);
}

// The reader takes ':' as part of a name too, but it means a namespace
// prefix elsewhere, so it is left out.
bool IsNameChar(wxUniChar::value_type c) {
  return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == 0xB7 ||
         (c >= 0x300 && c <= 0x36F) || (c >= 0x203F && c <= 0x2040);
}

wxString ElementText(const TiXmlElement* e) {
  const char* t = e ? e->GetText() : nullptr;
  return t ? FromUtf8Lossy(t) : wxString();
}

wxString Attribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? FromUtf8Lossy(v) : wxString();
}

std::string RawAttribute(const TiXmlElement* e, const char* name) {
  const char* v = e->Attribute(name);
  return v ? std::string(v) : std::string();
}

}  // namespace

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
  for (wxUniChar c : name) out += IsNameChar(c.GetValue()) ? c : wxUniChar('_');
  if (out.empty() || !IsNameStart(out[0].GetValue())) out.Prepend("_");
  return out;
}

std::string SkinToXml(const KivoSkin& skin) {
  TiXmlDocument doc;
  doc.LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
  auto* root = new TiXmlElement("ApplictionConfig");
  doc.LinkEndChild(root);
  const auto addText = [&](const char* tag, const wxString& text) {
    auto* e = new TiXmlElement(tag);
    e->LinkEndChild(new TiXmlText(Utf8(text)));
    root->LinkEndChild(e);
  };
  addText("背景图片", skin.m_backgroundName);
  addText("区域代码", skin.m_regionCode);
  auto* list = new TiXmlElement("显示条目");
  root->LinkEndChild(list);
  for (const SkinElement& el : skin.m_elements) {
    auto* e = new TiXmlElement(Utf8(ValidElementName(el.name)));
    e->SetAttribute("显示", el.shown ? "1" : "0");
    e->SetAttribute("字体", Utf8(el.font.faceName));
    e->SetAttribute("字号", el.font.pointSize);
    e->SetAttribute("粗体", el.font.weight);
    e->SetAttribute("斜体", el.font.style);
    e->SetAttribute("颜色", Utf8(FormatHtmlColour(el.colour)));
    e->SetAttribute("对齐", FormatFixed1(el.align));
    e->SetAttribute("X", el.x);
    e->SetAttribute("Y", el.y);
    e->LinkEndChild(new TiXmlText(Utf8(el.content)));
    list->LinkEndChild(e);
  }
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  doc.Accept(&printer);
  return printer.Str();
}

}  // namespace kivo

bool KivoSkin::Load(const wxString& theme) {
  m_theme = theme;
  std::string bytes;
  if (!kivo::ReadWholeFile(kivo::ThemeFilePath(theme, "ClockSkin.xml"), bytes)) return true;
  TiXmlDocument doc;
  // Broken UTF-8 turns into replacement characters rather than failing the
  // whole file; a byte-order mark picks the encoding.
  doc.Parse(kivo::DecodeTextFile(bytes).c_str(), nullptr, TIXML_ENCODING_UTF8);
  // A file that does not parse to the end counts as no skin at all.
  const TiXmlElement* root = doc.Error() ? nullptr : doc.FirstChildElement("ApplictionConfig");
  if (!root) return true;
  if (const TiXmlElement* e = root->FirstChildElement("背景图片")) m_backgroundName = kivo::ElementText(e);
  if (const TiXmlElement* e = root->FirstChildElement("区域代码")) m_regionCode = kivo::ElementText(e);
  m_elements.clear();
  const TiXmlElement* list = root->FirstChildElement("显示条目");
  if (!list) return true;
  // One working record for all children: an element without a usable colour
  // takes the colour of the one before it.
  SkinElement work;
  work.colour = kivo::Rgba{0, 0, 0, 254};
  for (const TiXmlElement* c = list->FirstChildElement(); c; c = c->NextSiblingElement()) {
    work.name = kivo::FromUtf8Lossy(c->ValueStr());
    work.shown = kivo::RawAttribute(c, "显示") == "1";
    work.font.faceName = kivo::Attribute(c, "字体");
    work.font.pointSize = kivo::ParseCInt(kivo::RawAttribute(c, "字号"));
    work.font.weight = kivo::ParseCInt(kivo::RawAttribute(c, "粗体"));
    work.font.style = kivo::ParseCInt(kivo::RawAttribute(c, "斜体"));
    kivo::ParseColour(kivo::Attribute(c, "颜色"), work.colour);
    work.colour.alpha = 254;
    work.align = kivo::ParseCDouble(kivo::RawAttribute(c, "对齐"));
    work.x = kivo::ParseCInt(kivo::RawAttribute(c, "X"));
    work.y = kivo::ParseCInt(kivo::RawAttribute(c, "Y"));
    work.content = kivo::ElementText(c);
    m_elements.push_back(work);
  }
  return true;
}

bool KivoSkin::Save() {
  return kivo::WriteFileAtomically(kivo::ThemeFilePath(m_theme, "ClockSkin.xml"), kivo::SkinToXml(*this));
}
