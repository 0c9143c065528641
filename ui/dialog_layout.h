#pragma once
// Laying dialogs out for the font, language and scale they show in: the
// sizes a dialog was designed with are the least its controls get, and
// every control gets what its texts need beyond that.

#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <utility>
#include <vector>

namespace kivo {

// Gives a control at least this size (-1: nothing on that side), and more
// where its content needs it. For controls whose needs are known once they
// are made and filled (buttons, sliders, choices, spin buttons, lists); a
// text field's frame, and so its size, is known only once it is shown: use
// NoSmallerThan for those.
inline void SizeAtLeast(wxWindow* w, int width, int height = -1) {
  w->SetMinSize(wxDefaultSize);
  w->InvalidateBestSize();
  const wxSize best = w->GetBestSize();
  w->SetMinSize(wxSize(width < 0 ? -1 : std::max(width, best.x), height < 0 ? -1 : std::max(height, best.y)));
}

// A sizer that keeps the window at the size it asks for, which follows its
// content and its looks as they change (books, panels, text fields), but
// never smaller than least (-1: nothing on that side). Add it where the
// window itself would go; flags go to the window's own item
// (wxRESERVE_SPACE_EVEN_IF_HIDDEN).
inline wxSizer* NoSmallerThan(wxWindow* w, const wxSize& least, int flags = 0) {
  auto* column = new wxBoxSizer(wxVERTICAL);
  column->Add(std::max(least.x, 0), 0);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(0, std::max(least.y, 0));
  row->Add(w, 1, wxEXPAND | flags);
  column->Add(row, 1, wxEXPAND);
  return column;
}

// Lays the dialog out again with the sizes its controls ask for now and
// makes that its least size. Text fields are measured again only when
// asked: once placed, GTK's text fields report the height they were given
// plus their frame, and would grow with every fit.
inline void FitToControls(wxWindow* dialog, bool measureTextFields = false) {
  const auto forget = [measureTextFields](wxWindow* w, const auto& self) -> void {
    if (measureTextFields || !dynamic_cast<wxTextCtrl*>(w)) w->InvalidateBestSize();
    for (wxWindow* child : w->GetChildren())
      if (!child->IsTopLevel()) self(child, self);
  };
  // A window lays out its children again only when its own size changes.
  const auto layOut = [](wxWindow* w, const auto& self) -> void {
    if (w->GetSizer()) w->Layout();
    for (wxWindow* child : w->GetChildren())
      if (!child->IsTopLevel()) self(child, self);
  };
  forget(dialog, forget);
  wxSizer* sizer = dialog->GetSizer();
  if (!sizer) return;
  // wx 3.2 on GTK makes a shown window one pixel wide when asked for the
  // client size it already has.
  if (sizer->ComputeFittingClientSize(dialog) != dialog->GetClientSize()) sizer->SetSizeHints(dialog);
  layOut(dialog, layOut);
}

// Fits the dialog again when it is shown, before it is first drawn, and
// each time it has been given a size: the toolkit's text fields know their
// frames, and how much room their text needs, only once they are placed
// (and so do controls made of them, such as the date picker). The handlers
// let the events pass on; a dialog whose own initialisation changes what
// decides a size (a list filled, a choice's entries) fits again itself.
inline void FitWhenShown(wxDialog* dialog) {
  dialog->Bind(wxEVT_INIT_DIALOG, [dialog](wxInitDialogEvent& event) {
    FitToControls(dialog, true);
    event.Skip();
  });
  dialog->Bind(wxEVT_SIZE, [dialog](wxSizeEvent& event) {
    event.Skip();
    // Once the toolkit has placed the controls in the new size.
    dialog->CallAfter([dialog] { FitToControls(dialog); });
  });
}

// A one-line text field as wide as the widest of the texts it is made to
// hold (the alignment words, two digits), in its font and with its frame,
// and no narrower than leastWidth.
class FittedTextCtrl : public wxTextCtrl {
 public:
  using wxTextCtrl::wxTextCtrl;

  void FitTexts(std::vector<wxString> texts, int leastWidth) {
    m_texts = std::move(texts);
    m_leastWidth = leastWidth;
    InvalidateBestSize();
  }

 protected:
  wxSize DoGetBestSize() const override {
    if (m_texts.empty()) return wxTextCtrl::DoGetBestSize();
    int width = 0;
    for (const wxString& text : m_texts) width = std::max(width, GetTextExtent(text).x);
    wxSize size = GetSizeFromTextSize(width);
    size.x = std::max(size.x, m_leastWidth);
    return size;
  }

 private:
  std::vector<wxString> m_texts;
  int m_leastWidth = 0;
};

// A sizer for windows of which one shows at a time in the same place: each
// gets the whole area, and the area keeps room for the largest, shown or
// hidden, so switching moves nothing around it. Items that are sizers keep
// room for their hidden windows when those were added with
// wxRESERVE_SPACE_EVEN_IF_HIDDEN.
class OverlaySizer : public wxSizer {
 public:
  wxSize CalcMin() override {
    wxSize least(0, 0);
    for (auto n = GetChildren().GetFirst(); n; n = n->GetNext()) least.IncTo(n->GetData()->CalcMin());
    return least;
  }

  void RepositionChildren(const wxSize&) override {
    for (auto n = GetChildren().GetFirst(); n; n = n->GetNext())
      n->GetData()->SetDimension(m_position, m_size);
  }
};

}  // namespace kivo
