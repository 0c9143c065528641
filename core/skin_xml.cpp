#include "core/skin_xml.h"

#include "core/atomic_file.h"
#include "core/text.h"

#include <algorithm>
#include <vector>

namespace kivo::skinxml {
namespace {

// Walks the text as TinyXML 2.6's parser does (on text already made valid
// UTF-8, so no multi-byte character hides a '<' or a quote), only to count.
// Where TinyXML would fail, counting may stop; where it reads on, so does
// this, so the count is never below the depth TinyXML reaches.
class DepthScan {
 public:
  DepthScan(std::string_view text, size_t limit) : m_s(text.substr(0, text.find('\0'))), m_limit(limit) {}

  size_t Run() {
    std::vector<std::string_view> open;  // names of the elements entered
    SkipBlanks();
    while (m_i < m_s.size()) {
      if (open.empty()) {
        // Between top-level nodes only blanks; anything else ends the parse.
        if (m_s[m_i] != '<') break;
      } else {
        // An element's content: text runs to the next '<'.
        m_i = m_s.find('<', m_i);
        if (m_i == std::string_view::npos) break;
        if (At("</")) {
          m_i += 2;
          if (!At(open.back())) break;
          m_i += open.back().size();
          SkipBlanks();
          if (!At(">")) break;
          ++m_i;
          open.pop_back();
          if (open.empty()) SkipBlanks();
          continue;
        }
      }
      if (AtNoCase("<?xml")) {
        if (!SkipDeclaration()) break;
      } else if (At("<!--")) {
        if (!SkipPast("-->", 4)) break;
      } else if (At("<![CDATA[")) {
        if (!SkipPast("]]>", 9)) break;
      } else if (At("<!") || m_i + 1 == m_s.size() || !IsNameStart(m_s[m_i + 1])) {
        if (!SkipPast(">", 1)) break;
      } else {
        m_deepest = std::max(m_deepest, open.size() + 1);
        if (m_deepest > m_limit) break;
        std::string_view name;
        ++m_i;
        SkipBlanks();
        if (!ReadName(name) || !ReadTagEnd(name, open)) break;
      }
      if (open.empty()) SkipBlanks();
    }
    return m_deepest;
  }

 private:
  static bool IsBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
  // TinyXML takes every byte from 127 up for a letter.
  static bool IsLetter(char c) {
    const auto u = static_cast<unsigned char>(c);
    return u >= 127 || (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z');
  }
  static bool IsNameStart(char c) { return IsLetter(c) || c == '_'; }
  static bool IsNameChar(char c) {
    return IsNameStart(c) || (c >= '0' && c <= '9') || c == '-' || c == '.' || c == ':';
  }

  bool At(std::string_view word) const { return m_s.compare(m_i, word.size(), word) == 0; }
  bool AtNoCase(std::string_view word) const {
    if (m_s.size() - m_i < word.size()) return false;
    for (size_t k = 0; k < word.size(); ++k) {
      char c = m_s[m_i + k];
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
      if (c != word[k]) return false;
    }
    return true;
  }

  // Blanks and the three byte-order-mark-like characters TinyXML skips too.
  void SkipBlanks() {
    while (m_i < m_s.size()) {
      if (At("\xEF\xBB\xBF") || At("\xEF\xBF\xBE") || At("\xEF\xBF\xBF"))
        m_i += 3;
      else if (IsBlank(m_s[m_i]))
        ++m_i;
      else
        break;
    }
  }

  // Past the end mark after skipping the opening; false when there is none.
  bool SkipPast(std::string_view end, size_t opening) {
    const size_t at = m_s.find(end, m_i + opening);
    if (at == std::string_view::npos) return false;
    m_i = at + end.size();
    return true;
  }

  bool ReadName(std::string_view& name) {
    if (m_i == m_s.size() || !IsNameStart(m_s[m_i])) return false;
    const size_t start = m_i;
    while (m_i < m_s.size() && IsNameChar(m_s[m_i])) ++m_i;
    name = m_s.substr(start, m_i - start);
    return m_i < m_s.size();
  }

  // name = "value", 'value' or an unquoted value.
  bool ReadAttribute() {
    std::string_view name;
    SkipBlanks();
    if (!ReadName(name)) return false;
    SkipBlanks();
    if (!At("=")) return false;
    ++m_i;
    SkipBlanks();
    if (m_i == m_s.size()) return false;
    const char quote = m_s[m_i];
    if (quote == '"' || quote == '\'') {
      const size_t end = m_s.find(quote, m_i + 1);
      if (end == std::string_view::npos) return false;
      m_i = end + 1;
      return m_i < m_s.size();
    }
    while (m_i < m_s.size() && !IsBlank(m_s[m_i]) && m_s[m_i] != '/' && m_s[m_i] != '>') {
      if (m_s[m_i] == '"' || m_s[m_i] == '\'') return false;
      ++m_i;
    }
    return m_i < m_s.size();
  }

  // The attributes up to "/>" (an empty element) or ">" (the element is
  // entered).
  bool ReadTagEnd(std::string_view name, std::vector<std::string_view>& open) {
    for (;;) {
      SkipBlanks();
      if (m_i == m_s.size()) return false;
      if (At("/>")) {
        m_i += 2;
        return true;
      }
      if (At("/")) return false;
      if (At(">")) {
        ++m_i;
        open.push_back(name);
        return true;
      }
      if (!ReadAttribute()) return false;
    }
  }

  // "<?xml": version, encoding and standalone are read as attributes (a '>'
  // in their quotes does not end it), anything else word by word.
  bool SkipDeclaration() {
    m_i += 5;
    while (m_i < m_s.size()) {
      if (At(">")) {
        ++m_i;
        return true;
      }
      SkipBlanks();
      if (AtNoCase("version") || AtNoCase("encoding") || AtNoCase("standalone")) {
        if (!ReadAttribute()) return false;
      } else {
        while (m_i < m_s.size() && m_s[m_i] != '>' && !IsBlank(m_s[m_i])) ++m_i;
      }
    }
    return false;
  }

  std::string_view m_s;
  size_t m_limit;
  size_t m_i = 0;
  size_t m_deepest = 0;
};

}  // namespace

size_t ElementDepth(std::string_view text, size_t limit) {
  return DepthScan(text, limit).Run();
}

std::string Utf8(const wxString& s) {
  const wxScopedCharBuffer b = s.utf8_str();
  return std::string(b.data(), b.length());
}

std::unique_ptr<TiXmlDocument> ParseFile(const std::string& path) {
  std::string bytes;
  if (!ReadWholeFile(path, bytes)) return nullptr;
  const std::string text = DecodeTextFile(bytes);
  if (ElementDepth(text) > kMaxDepth) return nullptr;
  auto doc = std::make_unique<TiXmlDocument>();
  doc->Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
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
