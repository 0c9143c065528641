#pragma once
// Prompts: the modal questions and choosers a program puts to the user. Each
// program installs the toolkit's message boxes and choosers
// (ui/standard_prompts.h) once at its start; tests install their own answers
// for a while, so the program's own code runs unchanged without windows that
// would wait for a person.

#include "core/colour.h"
#include "core/skin.h"

#include <wx/string.h>

namespace kivo {

class Prompts {
 public:
  virtual ~Prompts() = default;

  // A message with an OK button, centred, without parent; an empty caption is
  // the program's name.
  virtual void Message(const wxString& text, const wxString& caption = wxString()) = 0;
  // A question with Yes and No buttons (the same caption); true for Yes.
  virtual bool AskYesNo(const wxString& text, const wxString& caption) = 0;
  // An existing file to open: false when the user cancels, else its full
  // path. The chooser starts on the wildcard's entry for all files when it
  // has one.
  virtual bool ChooseFile(const wxString& message, const wxString& wildcard, wxString& path) = 0;
  // A font, starting from the given one; false when the user cancels.
  virtual bool ChooseFont(const SkinFont& initial, SkinFont& chosen) = 0;
  // A colour, starting from the given one; false when the user cancels.
  virtual bool ChooseColour(const Rgba& initial, Rgba& chosen) = 0;
};

// The prompts installed last. Asking with none installed is a fault of the
// program's start: nothing is shown, questions get No and choosers cancel.
Prompts& UserPrompts();

// Installs prompts for its own lifetime and then puts the previous ones back.
class ScopedPrompts {
 public:
  explicit ScopedPrompts(Prompts& prompts);
  ~ScopedPrompts();
  ScopedPrompts(const ScopedPrompts&) = delete;
  ScopedPrompts& operator=(const ScopedPrompts&) = delete;

 private:
  Prompts* m_previous;
};

}  // namespace kivo
