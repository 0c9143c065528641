#pragma once
// Driving the real dialogs in GUI tests: modal runs with the test's actions
// inside their loop, controls found by their window names, and user actions
// delivered as the events the controls themselves send.

#include "clock/tests/clock_fixture.h"
#include "core/picture.h"
#include "platform/layered_window.h"

#include <gtest/gtest.h>
#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/dialog.h>
#include <wx/listctrl.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <functional>
#include <vector>

namespace kivo::test {

// Runs open(), which shows a modal dialog of type D, and act(dialog) inside
// its modal loop once it is up. A dialog still open after act is cancelled,
// so a failing test never hangs. Returns whether the dialog came up.
template <class D>
bool DriveModal(const std::function<void()>& open, const std::function<void(D&)>& act) {
  bool acted = false;
  wxTimer poll;
  poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    for (wxWindowList::compatibility_iterator n = wxTopLevelWindows.GetFirst(); n; n = n->GetNext()) {
      auto* dialog = dynamic_cast<D*>(n->GetData());
      if (!dialog || !dialog->IsModal()) continue;
      poll.Stop();
      acted = true;
      act(*dialog);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      return;
    }
  });
  poll.Start(20);
  open();
  poll.Stop();
  return acted;
}

template <class T>
T* Find(wxWindow* parent, const char* name) {
  return dynamic_cast<T*>(wxWindow::FindWindowByName(wxString::FromUTF8(name), parent));
}

inline void Send(wxWindow* control, wxEvent& event) {
  event.SetEventObject(control);
  event.SetId(control->GetId());
  control->ProcessWindowEvent(event);
}

inline void Click(wxWindow* button) {
  wxCommandEvent e(wxEVT_BUTTON);
  Send(button, e);
}

inline void Tick(wxCheckBox* box, bool on) {
  box->SetValue(on);
  wxCommandEvent e(wxEVT_CHECKBOX);
  e.SetInt(on);
  Send(box, e);
}

inline void Choose(wxChoice* choice, const wxString& entry) {
  choice->SetStringSelection(entry);
  wxCommandEvent e(wxEVT_CHOICE);
  e.SetInt(choice->GetSelection());
  e.SetString(entry);
  Send(choice, e);
}

// The slider moved and let go: the end-of-change event, or the thumb release.
inline void Slide(wxSlider* slider, int value, wxEventType type = wxEVT_SCROLL_CHANGED) {
  slider->SetValue(value);
  wxScrollEvent e(type, slider->GetId(), value, wxHORIZONTAL);
  Send(slider, e);
}

inline void Spin(wxSpinCtrl* spin, int value) {
  spin->SetValue(value);
  wxSpinEvent e(wxEVT_SPINCTRL);
  e.SetPosition(value);
  Send(spin, e);
}

// Typing into a field and leaving it.
inline void Enter(wxTextCtrl* field, const wxString& text) {
  field->ChangeValue(text);
  wxFocusEvent e(wxEVT_KILL_FOCUS);
  Send(field, e);
}

inline void SelectRow(wxListCtrl* list, long row, bool on = true) {
  list->SetItemState(row, on ? wxLIST_STATE_SELECTED : 0, wxLIST_STATE_SELECTED);
}

inline std::vector<wxString> Column(wxListCtrl* list, int column) {
  std::vector<wxString> out;
  for (long i = 0; i < list->GetItemCount(); ++i) out.push_back(list->GetItemText(i, column));
  return out;
}

// A copy of the picture the clock shows now.
struct Shot {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;  // premultiplied ARGB
  bool operator==(const Shot& o) const {
    return width == o.width && height == o.height && pixels == o.pixels;
  }
  // Pixels whose colour is near (r, g, b) and mostly opaque.
  int CountNear(int r, int g, int b, int tolerance = 40) const {
    int n = 0;
    for (uint32_t p : pixels) {
      const int a = p >> 24;
      if (a < 200) continue;
      const int pr = (p >> 16) & 0xFF, pg = (p >> 8) & 0xFF, pb = p & 0xFF;
      if (std::abs(pr - r) <= tolerance && std::abs(pg - g) <= tolerance && std::abs(pb - b) <= tolerance)
        ++n;
    }
    return n;
  }
};

inline Shot TakeShot(wxTopLevelWindow* window) {
  const kivo::Picture& p = kivo::platform::LayeredPicture(window);
  Shot s;
  if (!p.IsOk()) return s;
  s.width = p.Width();
  s.height = p.Height();
  for (int y = 0; y < s.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(p.Data() + y * p.Stride());
    s.pixels.insert(s.pixels.end(), row, row + s.width);
  }
  return s;
}

}  // namespace kivo::test
