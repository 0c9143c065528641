#pragma once
// Reading and writing the parts that clock and tip skin files share: the
// file itself, element texts, integer attributes, fonts and colours.

#include "core/colour.h"
#include "core/skin.h"

#include <tinyxml.h>

#include <memory>
#include <string>

namespace kivo::skinxml {

// Deepest nesting of elements a file may have. The parser descends one call
// per level, and a theme nested some ten thousand levels deep would overflow
// the stack; skins need three.
constexpr size_t kMaxDepth = 256;
// Most elements a file may have: a text with more is not parsed (so a
// hostile one costs no deep parse, which takes time growing with the square
// of its depth); skins have a few dozen.
constexpr size_t kMaxElements = 8192;

// How deep TinyXML descends into the elements of this UTF-8 text, up to
// where it stops with an error; limit + 1 when deeper than limit or when it
// has more than kMaxElements elements. It parses on a thread with a stack
// large enough for any text it parses.
size_t ElementDepth(const std::string& text, size_t limit = kMaxDepth);

// The parsed text, or nullptr when it does not parse to the end or is
// nested deeper than kMaxDepth (as ElementDepth counts).
std::unique_ptr<TiXmlDocument> ParseText(const std::string& text);
// The parsed file (broken UTF-8 reads as replacement characters; a
// byte-order mark picks the encoding), or nullptr when it is absent or
// ParseText refuses it.
std::unique_ptr<TiXmlDocument> ParseFile(const std::string& path);
// The first child "ApplictionConfig" of a parsed file, or nullptr.
const TiXmlElement* Root(const TiXmlDocument* doc);

// A new document with the declaration and an empty root; root receives it.
std::unique_ptr<TiXmlDocument> NewDocument(TiXmlElement*& root);
// The document's text: four blanks per level, one element per line.
std::string Print(const TiXmlDocument& doc);

wxString Text(const TiXmlElement* e);
wxString Attribute(const TiXmlElement* e, const char* name);
std::string RawAttribute(const TiXmlElement* e, const char* name);
// atoi-like: leading digits, 0 when absent or none.
int IntAttribute(const TiXmlElement* e, const char* name);

// "字体", "字号", "粗体", "斜体" into font and "颜色" into colour: a colour that
// cannot be read keeps its red, green and blue; the alpha becomes 254.
void ReadFontAndColour(const TiXmlElement* e, SkinFont& font, Rgba& colour);
// The same five attributes, in that order.
void WriteFontAndColour(TiXmlElement* e, const SkinFont& font, const Rgba& colour);

TiXmlElement* AddTextElement(TiXmlElement* parent, const char* tag, const wxString& text);

std::string Utf8(const wxString& s);

}  // namespace kivo::skinxml
