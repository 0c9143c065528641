#pragma once
// Taking a picture or music file the user chose into a theme.

#include "core/prompts.h"

#include <optional>

namespace kivo {

// The texts are looked up when shown: the catalog is loaded after static
// initialisation.
struct ImportRule {
  const char* ending;          // required ending, upper case: ".PNG"
  wxString (*wrongEnding)();   // message for any other ending
  wxString (*copyQuestion)();  // with %s for the theme folder
};

extern const ImportRule kPictureImport;
extern const ImportRule kMusicImport;

// The question asking to copy a file into the theme folder.
wxString CopyQuestion(const ImportRule& rule, const wxString& themeFolder);
// The message when that copy failed.
wxString CopyFailedMessage();

// "<working folder>/Skin/<theme>/".
wxString ThemeFolder(const wxString& theme);

// The value to store for a file chosen for the theme: its bare name when it
// already lies in the theme folder or the user lets it be copied there (the
// copy replaces a file of that name), otherwise its full path. Nothing when
// its ending is wrong, after saying so. A theme name that is not one plain
// folder name never receives copies.
std::optional<wxString> ImportIntoTheme(Prompts& prompts, const wxString& chosenPath, const wxString& theme,
                                        const ImportRule& rule);

}  // namespace kivo
