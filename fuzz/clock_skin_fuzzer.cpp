// The clock skin file as a theme folder holds it: any bytes, any encoding.
#include "core/skin.h"
#include "core/skin_xml.h"
#include "core/tests/skin_compare.h"
#include "core/text.h"
#include "core/time_names.h"
#include "core/time_text.h"
#include "fuzz/fuzz_support.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace {

size_t TreeDepth(const TiXmlNode* node) {
  size_t deepest = 0;
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
    deepest = std::max(deepest, 1 + TreeDepth(e));
  return deepest;
}

// The reader takes a text exactly when TinyXML parses it whole and no deeper
// than allowed. Fuzz inputs are short enough to parse here as well, and too
// short to hold more than kMaxElements elements.
void CheckBoundedParse(std::string_view bytes) {
  const std::string text = kivo::DecodeTextFile(bytes);
  const std::unique_ptr<TiXmlDocument> taken = kivo::skinxml::ParseText(text);
  if (taken)
    kivo::fuzz::Check(TreeDepth(taken.get()) <= kivo::skinxml::kMaxDepth, "a taken tree is not too deep");
  if (text.size() > 2 * kivo::skinxml::kMaxElements) return;
  TiXmlDocument doc;
  doc.Parse(text.c_str(), nullptr, TIXML_ENCODING_UTF8);
  kivo::fuzz::Check((!doc.Error() && TreeDepth(&doc) <= kivo::skinxml::kMaxDepth) == (taken != nullptr),
                    "the reader takes what TinyXML parses within the depth");
}

KivoSkin Loaded() {
  KivoSkin skin;
  skin.Load(wxS("F"));
  return skin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  CheckBoundedParse(bytes);
  kivo::fuzz::WriteInput("Skin/F/ClockSkin.xml", bytes);
  KivoSkin first = Loaded();
  // The first save settles what the file cannot carry as read (names made
  // valid tags, blanks condensed, numbers rounded); from then on saving and
  // loading must give the same skin back, or the skin editor drifts.
  kivo::fuzz::Check(first.Save(), "the skin can be saved");
  KivoSkin second = Loaded();
  kivo::fuzz::Check(second.Save(), "the saved skin can be saved again");
  const KivoSkin third = Loaded();
  kivo::fuzz::Check(second.m_backgroundName == third.m_backgroundName, "background survives save and load");
  kivo::fuzz::Check(second.m_regionCode == third.m_regionCode, "region code survives save and load");
  kivo::fuzz::Check(kivo::test::SameElements(second.m_elements, third.m_elements),
                    "elements survive save and load");
  // Every text is a time format the clock expands with a language's names.
  static const auto names = kivo::TimeNamesForLocale("ja_JP");
  std::tm tm{};
  tm.tm_year = 124;
  tm.tm_mday = 29;
  tm.tm_hour = 13;
  for (const SkinElement& el : first.m_elements) {
    const std::string text(kivo::ExpandTimeFormat(el.content, tm, names.get()).utf8_str());
    kivo::fuzz::Check(text.size() <= kivo::kMaxTimeTextBytes && kivo::SanitizeUtf8(text) == text,
                      "a time text is whole UTF-8 within its limit");
  }
  return 0;
}
