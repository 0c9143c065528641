#include "core/skin_xml.h"

#include "core/atomic_file.h"
#include "core/stack_thread.h"
#include "core/text.h"

#include <algorithm>

namespace kivo::skinxml {
namespace {

// TinyXML descends two calls per level, some 230 bytes of stack together;
// the stack leaves room for eight times that at the deepest a text under
// kMaxElements can reach.
constexpr size_t kParseStackBytes = 16u << 20;

class DepthCount : public TiXmlVisitor {
 public:
  bool VisitEnter(const TiXmlElement&, const TiXmlAttribute*) override {
    m_deepest = std::max(m_deepest, ++m_depth);
    return true;
  }
  bool VisitExit(const TiXmlElement&) override {
    --m_depth;
    return true;
  }
  size_t Deepest() const { return m_deepest; }

 private:
  size_t m_depth = 0;
  size_t m_deepest = 0;
};

// Every element TinyXML makes starts at a '<' followed by a letter or '_',
// so this many at most: a bound on the depth that no markup can hide from.
size_t ElementStarts(const std::string& text) {
  size_t count = 0;
  for (const char* p = text.c_str(); *p; ++p)
    if (p[0] == '<' && p[1] != '/' && p[1] != '!' && p[1] != '?') ++count;
  return count;
}

struct Parsed {
  std::unique_ptr<TiXmlDocument> doc;  // when kept, parsed whole and no deeper than asked
  size_t depth = 0;
};

// Parses on a thread with a stack for the deepest the text can go, and frees
// there too any tree not kept (freeing descends as parsing does).
Parsed ParseBounded(const std::string& text, size_t limit, bool keep) {
  Parsed out;
  if (ElementStarts(text) > kMaxElements) {
    out.depth = limit + 1;
    return out;
  }
  const bool ran = RunWithStack(kParseStackBytes, [&] {
    auto doc = std::make_unique<TiXmlDocument>();
    doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    DepthCount count;
    doc->Accept(&count);
    out.depth = count.Deepest();
    if (keep && !doc->Error() && out.depth <= limit) out.doc = std::move(doc);
  });
  if (!ran) out.depth = limit + 1;
  return out;
}

}  // namespace

size_t ElementDepth(const std::string& text, size_t limit) {
  return std::min(ParseBounded(text, limit, false).depth, limit + 1);
}

std::unique_ptr<TiXmlDocument> ParseText(const std::string& text) {
  return ParseBounded(text, kMaxDepth, true).doc;
}

std::string Utf8(const wxString& s) {
  const wxScopedCharBuffer b = s.utf8_str();
  return std::string(b.data(), b.length());
}

std::unique_ptr<TiXmlDocument> ParseFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  return ParseText(DecodeTextFile(bytes));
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

int IntAttribute(const TiXmlElement* e, const char* name) {
  return ParseCInt(RawAttribute(e, name));
}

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
