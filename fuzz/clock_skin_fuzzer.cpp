// The clock skin file as a theme folder holds it: any bytes, any encoding.
#include "core/skin.h"
#include "core/tests/skin_compare.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

KivoSkin Loaded() {
  KivoSkin skin;
  skin.Load(wxS("F"));
  return skin;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kivo::fuzz::WriteInput("Skin/F/ClockSkin.xml", std::string_view(reinterpret_cast<const char*>(data), size));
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
  return 0;
}
