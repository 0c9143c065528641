#pragma once
// The toolkit's message boxes, file chooser, font and colour dialogs behind
// the Prompts of the dialogs.

#include "core/prompts.h"

#include <memory>

class wxWindow;

namespace kivo {

class StandardPrompts : public Prompts {
 public:
  // parent: the window over which the choosers open (message boxes have none).
  explicit StandardPrompts(wxWindow* parent) : m_parent(parent) {}

  void Message(const wxString& text, const wxString& caption) override;
  bool AskYesNo(const wxString& text, const wxString& caption) override;
  bool ChooseFile(const wxString& message, const wxString& wildcard, wxString& path) override;
  bool ChooseFont(const SkinFont& initial, SkinFont& chosen) override;
  bool ChooseColour(const Rgba& initial, Rgba& chosen) override;

 private:
  wxWindow* m_parent;
  wxString m_lastFolder;  // the file chooser opens where it was left
};

// The given prompts, or else standard ones over parent, kept in own.
inline Prompts& PromptsOr(Prompts* given, wxWindow* parent, std::unique_ptr<Prompts>& own) {
  if (given) return *given;
  own = std::make_unique<StandardPrompts>(parent);
  return *own;
}

}  // namespace kivo
