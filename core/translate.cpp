#include "core/translate.h"

#include <wx/translation.h>

wxString KivoTr(const char* text) {
  // Looked up in every loaded catalog: ours and the toolkit's.
  return wxGetTranslation(wxString::FromUTF8(text));
}

wxString KivoTrCtx(const char* context, const char* text) {
  return wxGetTranslation(wxString::FromUTF8(text), wxString(), wxString::FromUTF8(context));
}
