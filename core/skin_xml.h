#pragma once
// Reading and writing the parts that clock and tip skin files share: the
// file itself, element texts, integer attributes, fonts and colours.

#include "core/colour.h"
#include "core/skin.h"

#include <tinyxml.h>

#include <memory>
#include <string>
#include <string_view>

namespace kivo::skinxml {

// Deepest nesting of elements a file may have. The parser descends one call
// per level, and a theme nested some ten thousand levels deep would overflow
// the stack; skins need three.
constexpr size_t kMaxDepth = 256;

// How deep TinyXML would descend into the elements of this UTF-8 text: its
// rules for names, attributes, comments, CDATA, declarations and other "<!"
// and "<?" tags are followed, and counting ends where it would stop with an
// error, or as soon as the depth passes limit.
size_t ElementDepth(std::string_view text, size_t limit = kMaxDepth);

// The parsed file, or nullptr when it is absent, nested deeper than
// kMaxDepth or does not parse to the end (broken UTF-8 reads as replacement
// characters; a byte-order mark picks the encoding).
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
