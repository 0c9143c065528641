#pragma once
// The decisions of the clock-skin editor. Every edit goes straight into the
// skin of the running clock's theme and, except adding an element, is drawn at once: the
// desktop clock is the preview. Saving and undoing are the caller's (the
// options dialog writes the skin on OK and reloads the theme otherwise).
//
// The element edits act on the current element, the one whose row the user
// selected. Without one (before the first selection, after deselecting or
// deleting) they change nothing, so they never reach past the list.

#include "core/clock_host.h"
#include "core/prompts.h"

#include <wx/string.h>

#include <functional>

namespace kivo {

// The refusal of a name that cannot be an element tag.
wxString InvalidNameMessage(const wxString& name);

// Alignment slider: 0 left (0.0), 1 centre (0.5), 2 right (1.0).
int AlignmentPosition(double align);
double AlignmentOfPosition(int position);
// The word shown for a position; empty outside 0..2.
wxString AlignmentWord(int position);

class SkinEditModel {
 public:
  SkinEditModel(ClockHost& host, Prompts& prompts) : m_host(host), m_prompts(prompts) {}

  KivoSkin& Skin() { return m_host.Theme().Skin(); }
  int Count() const { return static_cast<int>(m_host.Theme().Skin().m_elements.size()); }

  // The current element; an index outside the list makes none current.
  void Select(int index);
  void Deselect() { m_current = -1; }
  bool HasCurrent() const { return m_current >= 0 && m_current < Count(); }
  int Current() const { return HasCurrent() ? m_current : -1; }
  // Only while HasCurrent().
  const SkinElement& CurrentElement() const { return m_host.Theme().Skin().m_elements[m_current]; }

  // Appends a new element (not drawn: it has no content yet) and returns its
  // index. The current element stays.
  int Add();
  // Removes the current element; afterwards none is current.
  bool DeleteCurrent();

  bool SetShown(bool shown);
  enum class Rename { Changed, Refused, NoElement };
  // A name that is not a valid element tag is refused and the element keeps
  // its name (the skin file must stay loadable).
  Rename SetName(const wxString& name);
  bool SetContent(const wxString& content);
  // Asks for a font or a colour starting from the element's; false when
  // cancelled. A colour chosen takes alpha 254.
  bool ChooseFont();
  bool ChooseColour();
  bool SetAlignmentPosition(int position);
  bool SetX(int x);
  bool SetY(int y);

  // Any text is taken as region code; an unknown one leaves the time locale.
  void SetRegion(const wxString& code);

  // Lets the user pick a PNG picture as background. One already in the theme
  // folder is stored by its file name; one elsewhere is copied there when the
  // user agrees (by file name then), or used from where it is (full path).
  // False when nothing changed.
  bool BrowseBackground();
  // The theme folder: "<working folder>/Skin/<theme>/".
  wxString ThemeFolder() const;

 private:
  bool Edit(const std::function<void(SkinElement&)>& change);

  ClockHost& m_host;
  Prompts& m_prompts;
  int m_current = -1;
};

}  // namespace kivo
