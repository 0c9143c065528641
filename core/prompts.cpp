/*
 * Holds one pointer to the prompts in use; each ScopedPrompts swaps it and puts the former value
 * back, so nested ones must end in reverse order of their creation.
 */
#include "core/prompts.h"

#include <cstdio>

namespace kivo {

namespace {

// Stands in while nothing is installed; says on stderr what went unshown.
class UnansweredPrompts : public Prompts {
 public:
  void Message(const wxString& text, const wxString&) override { Report(text); }
  bool AskYesNo(const wxString& text, const wxString&) override {
    Report(text);
    return false;
  }
  bool ChooseFile(const wxString&, const wxString&, wxString&) override { return false; }
  bool ChooseFont(const SkinFont&, SkinFont&) override { return false; }
  bool ChooseColour(const Rgba&, Rgba&) override { return false; }

 private:
  static void Report(const wxString& text) {
    std::fprintf(stderr, "unshown prompt: %s\n", text.utf8_str().data());
  }
};

// Not owned: the installed object must stay alive for as long as UserPrompts() can hand it out.
Prompts* g_installed = nullptr;

}  // namespace

Prompts& UserPrompts() {
  static UnansweredPrompts unanswered;
  return g_installed ? *g_installed : unanswered;
}

ScopedPrompts::ScopedPrompts(Prompts& prompts) : m_previous(g_installed) {
  g_installed = &prompts;
}

ScopedPrompts::~ScopedPrompts() {
  g_installed = m_previous;
}

}  // namespace kivo
