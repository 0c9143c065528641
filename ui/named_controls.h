#pragma once
// Dialog controls made with their fixed window names ("ID_BUTTON_OK" and the
// like), by which they are known outside the code that builds them.

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>

namespace kivo {

inline wxStaticText* NamedLabel(wxWindow* parent, const wxString& text, const wxString& name) {
  return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, name);
}

inline wxButton* NamedButton(wxWindow* parent, const wxString& text, const wxString& name) {
  return new wxButton(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator, name);
}

// A horizontal slider of this width (the toolkit picks the height).
inline wxSlider* NamedSlider(wxWindow* parent, int value, int min, int max, int width, const wxString& name) {
  return new wxSlider(parent, wxID_ANY, value, min, max, wxDefaultPosition, wxSize(width, -1),
                      wxSL_HORIZONTAL, wxDefaultValidator, name);
}

// Adds label, window, label side by side, the window stretching.
inline void AddBetweenLabels(wxSizer* row, wxWindow* parent, const wxString& left, const wxString& leftName,
                             wxWindow* middle, const wxString& right, const wxString& rightName) {
  row->Add(NamedLabel(parent, left, leftName), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(middle, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(NamedLabel(parent, right, rightName), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

}  // namespace kivo
