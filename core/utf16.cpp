#include "core/utf16.h"

namespace kivo {
namespace {

size_t Units(wxUniChar c) { return c.GetValue() > 0xFFFF ? 2 : 1; }

}  // namespace

size_t Utf16Length(const wxString& text) {
  size_t n = 0;
  for (wxUniChar c : text) n += Units(c);
  return n;
}

wxString CutToUtf16Units(const wxString& text, size_t maxUnits) {
  size_t used = 0;
  for (auto it = text.begin(); it != text.end(); ++it) {
    const size_t units = Units(*it);
    if (used + units > maxUnits) return wxString(text.begin(), it);
    used += units;
  }
  return text;
}

}  // namespace kivo
