#pragma once
// Marking a shown text for the catalog: the source texts are the Simplified
// Chinese ones, shown as they are while no catalog is loaded (ui/translations.h
// loads the user's).

#include <wx/string.h>

// The shown text for a UTF-8 source text (the way to mark a text for the
// catalog: xgettext --keyword=KivoTr). Decoded whatever LC_CTYPE is.
wxString KivoTr(const char* text);

// The same for a text whose translation depends on where it is shown (a
// weekday's one-character name beside the day of a month, say): context tells
// the uses apart in the catalog (xgettext --keyword=KivoTrCtx:1c,2).
wxString KivoTrCtx(const char* context, const char* text);
