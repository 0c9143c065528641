#pragma once
// Prompts answered by the test instead of a person: every message and
// question is recorded, the choosers return what the test set up.

#include "core/prompts.h"

#include <deque>
#include <optional>
#include <vector>

namespace kivo::test {

class ScriptedPrompts : public kivo::Prompts {
 public:
  struct Shown {
    wxString text;
    wxString caption;
  };

  void Message(const wxString& text, const wxString& caption) override {
    messages.push_back({text, caption});
  }
  bool AskYesNo(const wxString& text, const wxString& caption) override {
    questions.push_back({text, caption});
    if (answers.empty()) return false;
    const bool yes = answers.front();
    answers.pop_front();
    return yes;
  }
  bool ChooseFile(const wxString& message, const wxString& wildcard, wxString& path) override {
    fileRequests.push_back({message, wildcard});
    if (!file) return false;
    path = *file;
    return true;
  }
  bool ChooseFont(const SkinFont& initial, SkinFont& chosen) override {
    fontStart = initial;
    if (!font) return false;
    chosen = *font;
    return true;
  }
  bool ChooseColour(const Rgba& initial, Rgba& chosen) override {
    colourStart = initial;
    if (!colour) return false;
    chosen = *colour;
    return true;
  }

  // Answers: Yes/No in order (No when none is left); nullopt cancels a chooser.
  std::deque<bool> answers;
  std::optional<wxString> file;
  std::optional<SkinFont> font;
  std::optional<Rgba> colour;

  std::vector<Shown> messages;
  std::vector<Shown> questions;
  std::vector<Shown> fileRequests;  // message and wildcard
  std::optional<SkinFont> fontStart;
  std::optional<Rgba> colourStart;
};

}  // namespace kivo::test
