#include "core/skin_xml.h"

#include "core/atomic_file.h"
#include "core/text.h"

namespace kivo::skinxml {

std::string Utf8(const wxString& s) {
  const wxScopedCharBuffer b = s.utf8_str();
  return std::string(b.data(), b.length());
}

std::unique_ptr<TiXmlDocument> ParseFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  auto doc = std::make_unique<TiXmlDocument>();
  doc->Parse(DecodeTextFile(bytes).c_str(), nullptr, TIXML_ENCODING_UTF8);
  if (doc->Error()) return nullptr;
  return doc;
}

const TiXmlElement* Root(const TiXmlDocument* doc) {
  return doc ? doc->FirstChildElement("ApplictionConfig") : nullptr;
}

std::unique_ptr<TiXmlDocument> NewDocument(TiXmlElement*& root) {
  auto doc = std::make_unique<TiXmlDocument>();
  doc->LinkEndChild(new TiXmlDeclaration("1.0", "UTF-8", "yes"));
  root = new TiXmlElement("ApplictionConfig");
  doc->LinkEndChild(root);
  return doc;
}

std::string Print(const TiXmlDocument& doc) {
  TiXmlPrinter printer;
  printer.SetIndent("    ");
  doc.Accept(&printer);
  return printer.Str();
}

wxString Text(const TiXmlElement* e) {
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

int IntAttribute(const TiXmlElement* e, const char* name) { return ParseCInt(RawAttribute(e, name)); }

void ReadFontAndColour(const TiXmlElement* e, SkinFont& font, Rgba& colour) {
  font.faceName = Attribute(e, "字体");
  font.pointSize = IntAttribute(e, "字号");
  font.weight = IntAttribute(e, "粗体");
  font.style = IntAttribute(e, "斜体");
  ParseColour(Attribute(e, "颜色"), colour);
  colour.alpha = 254;
}

void WriteFontAndColour(TiXmlElement* e, const SkinFont& font, const Rgba& colour) {
  e->SetAttribute("字体", Utf8(font.faceName));
  e->SetAttribute("字号", font.pointSize);
  e->SetAttribute("粗体", font.weight);
  e->SetAttribute("斜体", font.style);
  e->SetAttribute("颜色", Utf8(FormatHtmlColour(colour)));
}

TiXmlElement* AddTextElement(TiXmlElement* parent, const char* tag, const wxString& text) {
  auto* e = new TiXmlElement(tag);
  e->LinkEndChild(new TiXmlText(Utf8(text)));
  parent->LinkEndChild(e);
  return e;
}

}  // namespace kivo::skinxml
