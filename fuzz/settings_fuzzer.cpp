// The settings file as raw bytes: a byte-order mark may pick UTF-8, UTF-16
// or UTF-32 in either order, anything else reads as (possibly broken) UTF-8.
#include "core/config.h"
#include "core/text.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

using kivo::fuzz::Check;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const std::string text = kivo::DecodeTextFile(bytes);
  Check(kivo::SanitizeUtf8(text) == text, "decoded settings are valid UTF-8");

  kivo::fuzz::WriteInput("KivoConfig.ini", bytes);
  const wxString file = wxS("KivoConfig.ini");
  KivoConfig first(file);
  // Every setting the clock saves must read back as it was saved, whatever
  // else the file holds; otherwise an option changes on its own after a
  // restart.
  first.SavePosition();
  first.SaveFixed();
  first.SaveTopmost();
  first.SaveOptions();
  const KivoConfig again(file);
  Check(again.m_x == first.m_x && again.m_y == first.m_y, "position reads back");
  Check(again.m_fixed == first.m_fixed && again.m_topmost == first.m_topmost, "pin and on-top read back");
  Check(again.m_showClock == first.m_showClock && again.m_clickThrough == first.m_clickThrough &&
            again.m_chime == first.m_chime,
        "switches read back");
  Check(again.m_theme == first.m_theme, "theme reads back");
  Check(again.m_ntpServer == first.m_ntpServer, "time server reads back");
  Check(again.m_opacity == first.m_opacity, "opacity reads back");
  // The zoom is saved with six significant digits.
  double saved = 0;
  Check(kivo::ParseWholeDouble(kivo::FormatNumber(first.m_zoom), saved) && again.m_zoom == saved,
        "zoom reads back as saved");
  return 0;
}
