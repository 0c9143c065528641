// The pop-up skin file as a theme folder holds it: any bytes, any encoding.
#include "core/tip_skin.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

namespace {

bool SameFont(const SkinFont& a, const SkinFont& b) {
  return a.faceName == b.faceName && a.pointSize == b.pointSize && a.weight == b.weight && a.style == b.style;
}

bool SameTipSkin(const KivoTipSkin& a, const KivoTipSkin& b) {
  return a.m_backgroundName == b.m_backgroundName && a.m_musicName == b.m_musicName &&
         a.m_playMode == b.m_playMode && SameFont(a.m_textFont, b.m_textFont) &&
         a.m_textColour == b.m_textColour && a.m_textX == b.m_textX && a.m_textY == b.m_textY &&
         a.m_wrapChars == b.m_wrapChars && SameFont(a.m_buttonFont, b.m_buttonFont) &&
         a.m_buttonColour == b.m_buttonColour && a.m_buttonX == b.m_buttonX && a.m_buttonY == b.m_buttonY &&
         a.m_buttonText == b.m_buttonText;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  kivo::fuzz::WriteInput("Skin/F/TipSkin.xml", std::string_view(reinterpret_cast<const char*>(data), size));
  KivoTipSkin first(wxS("F"));
  // As for the clock skin: after one save the file must carry the skin as it
  // is, or each save of the pop-up skin changes it a little more.
  kivo::fuzz::Check(first.Save(), "the skin can be saved");
  KivoTipSkin second(wxS("F"));
  kivo::fuzz::Check(second.Save(), "the saved skin can be saved again");
  const KivoTipSkin third(wxS("F"));
  kivo::fuzz::Check(SameTipSkin(second, third), "the pop-up skin survives save and load");
  return 0;
}
