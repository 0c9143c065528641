/*
 * Builds the editor dialog in code, binds its events and passes each edit on to the SkinEditModel.
 * The init event fills the element list from the running skin. Selecting a row then makes that
 * element current in the model and copies its values into the item controls, which stay disabled
 * while nothing is selected. Edits go the other way, from a control to the model, and text fields
 * hand over their text when they lose the focus. A list row and its element share one index, so
 * each add or delete has to change the model and the list together.
 */
#include "clock/skin/skin_editor.h"

#include "clock/placement.h"

#include "core/translate.h"
#include "ui/dialog_layout.h"
#include "ui/fit_columns.h"
#include "ui/named_controls.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/listctrl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/spinctrl.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include <algorithm>
#include <vector>

namespace {

// The name is the window name, by which a control can be found at run time. The parent window owns
// the new field, so nobody deletes it by hand.
wxTextCtrl* Field(wxWindow* parent, long style, const wxString& name) {
  return new wxTextCtrl(parent, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, style,
                        wxDefaultValidator, name);
}

// The element list's least column widths: "ID", "名称".
const std::vector<int> kColumnWidths = {40, 100};

}  // namespace

// The model is handed m_prompts while it is being built, so the header must keep m_prompts
// declared before m_model: members are initialised in the order of declaration, not in the order
// of this list.
ModifyClockSkin::ModifyClockSkin(wxWindow* parent, kivo::ClockHost& host)
    : wxDialog(parent, wxID_ANY, KivoTr("修改时钟主题"), wxDefaultPosition, wxDefaultSize,
               wxDEFAULT_DIALOG_STYLE),
      m_prompts(kivo::UserPrompts()),
      m_model(host, m_prompts) {
  // Has to come before the Bind calls, since the control pointers are null until the controls are
  // built.
  BuildControls();

  Bind(wxEVT_INIT_DIALOG, &ModifyClockSkin::OnInitDialog, this);
  m_listElements->Bind(wxEVT_LIST_ITEM_SELECTED, &ModifyClockSkin::OnElementSelected, this);
  m_listElements->Bind(wxEVT_LIST_ITEM_DESELECTED, &ModifyClockSkin::OnElementDeselected, this);
  m_buttonAdd->Bind(wxEVT_BUTTON, &ModifyClockSkin::OnAdd, this);
  m_buttonDelete->Bind(wxEVT_BUTTON, &ModifyClockSkin::OnDelete, this);
  m_checkShow->Bind(wxEVT_CHECKBOX, &ModifyClockSkin::OnShowClicked, this);
  // Losing the focus is what commits a text field: the model gets the finished text once, not a
  // change for each key.
  m_textName->Bind(wxEVT_KILL_FOCUS, &ModifyClockSkin::OnNameKillFocus, this);
  m_textContent->Bind(wxEVT_KILL_FOCUS, &ModifyClockSkin::OnContentKillFocus, this);
  m_buttonFont->Bind(wxEVT_BUTTON, &ModifyClockSkin::OnFont, this);
  m_buttonColour->Bind(wxEVT_BUTTON, &ModifyClockSkin::OnColour, this);
  // A drag reaches the model once, when the thumb is let go, and not at each position it passes.
  m_sliderAlignment->Bind(wxEVT_SCROLL_THUMBRELEASE, &ModifyClockSkin::OnAlignmentRelease, this);
  m_spinX->Bind(wxEVT_SPINCTRL, &ModifyClockSkin::OnXChanged, this);
  m_spinY->Bind(wxEVT_SPINCTRL, &ModifyClockSkin::OnYChanged, this);
  m_textRegion->Bind(wxEVT_KILL_FOCUS, &ModifyClockSkin::OnRegionKillFocus, this);
  m_buttonBrowse->Bind(wxEVT_BUTTON, &ModifyClockSkin::OnBrowse, this);
  kivo::FitWhenShown(this);
}

// The controls go before the model and the prompts they call.
ModifyClockSkin::~ModifyClockSkin() {
  // Left to the base class, the children would be destroyed after m_model and m_prompts, because a
  // class's own members go before its bases. A focus event sent on the way out would then reach a
  // dead model.
  DestroyChildren();
}

// Stacks three parts: the settings of the whole skin, then the element list beside the settings of
// one element, then OK and Cancel. Windows belong to their parent windows and sizers to the sizer
// they are added to, so nothing made here is deleted by hand. No skin data is read yet; that waits
// for OnInitDialog.
void ModifyClockSkin::BuildControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);

  auto* basic = new wxStaticBoxSizer(wxVERTICAL, this, KivoTr("基础设置"));
  // Controls inside a static box are made as its children, not as the dialog's. The variable is
  // set anew for each group, so a control must be created after the assignment for its own box.
  wxWindow* box = basic->GetStaticBox();
  auto* pictureRow = new wxBoxSizer(wxHORIZONTAL);
  pictureRow->Add(kivo::NamedLabel(box, KivoTr("背景图片:"), wxS("ID_STATICTEXT6")), 0,
                  wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_textBackground = Field(box, wxTE_READONLY, wxS("ID_TEXTCTRL_BGPIC"));
  pictureRow->Add(kivo::NoSmallerThan(m_textBackground, wxSize(253, -1)), 1, wxALIGN_CENTER_VERTICAL | wxALL,
                  5);
  m_buttonBrowse = kivo::NamedButton(box, KivoTr("浏览..."), wxS("ID_BUTTON_BROWSE"));
  pictureRow->Add(m_buttonBrowse, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  basic->Add(pictureRow, 0, wxEXPAND);
  auto* regionRow = new wxBoxSizer(wxHORIZONTAL);
  regionRow->Add(kivo::NamedLabel(box, KivoTr("区域代码:"), wxS("ID_STATICTEXT7")), 0,
                 wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_textRegion = Field(box, 0, wxS("ID_TEXTCTRL_LOCAL"));
  m_textRegion->SetToolTip(KivoTr("chs:中文(简体)\ncht:中文(繁体)\nja:日语\nus:英语(美式)\neng:英语(英式)"));
  regionRow->Add(kivo::NoSmallerThan(m_textRegion, wxSize(66, -1)), 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // An empty space at the end of the row keeps the region field from stretching to the edge of the
  // box.
  regionRow->Add(70, 20, 0);
  basic->Add(regionRow, 0, wxEXPAND);
  top->Add(basic, 0, wxEXPAND | wxALL, 5);

  auto* middle = new wxBoxSizer(wxHORIZONTAL);
  auto* items = new wxStaticBoxSizer(wxVERTICAL, this, KivoTr("显示项目"));
  box = items->GetStaticBox();
  // Narrow until its columns are fitted (FitList): the toolkit's own width
  // for a list, three times over through the proportions below, is wider
  // than a small screen, which then keeps the dialog squeezed.
  m_listElements =
      new wxListCtrl(box, wxID_ANY, wxDefaultPosition, wxSize(kColumnWidths[0] + kColumnWidths[1], -1),
                     wxLC_REPORT | wxLC_SINGLE_SEL, wxDefaultValidator, wxS("ID_LISTCTRL_ELEMENT"));
  items->Add(m_listElements, 1, wxEXPAND | wxALL, 5);
  auto* listButtons = new wxBoxSizer(wxHORIZONTAL);
  m_buttonAdd = kivo::NamedButton(box, KivoTr("添加"), wxS("ID_BUTTON_ADD"));
  m_buttonDelete = kivo::NamedButton(box, KivoTr("删除"), wxS("ID_BUTTON_DELETE"));
  listButtons->Add(m_buttonAdd, 1, wxALL, 5);
  listButtons->Add(m_buttonDelete, 1, wxALL, 5);
  items->Add(listButtons, 0, wxEXPAND);
  // Both stretch; the settings, with their wide spin fields, take more.
  middle->Add(items, 1, wxEXPAND | wxALL, 5);

  auto* settings = new wxStaticBoxSizer(wxVERTICAL, this, KivoTr("设置"));
  box = settings->GetStaticBox();
  auto* grid = new wxFlexGridSizer(2);
  grid->AddGrowableCol(1);
  // Fills both cells of one grid row, the label and its controls. The grid places its items
  // strictly in the order they are added, so a row that gives only one cell would shift all rows
  // below it. The box is captured by reference and is the settings box by now.
  const auto row = [&](const wxString& label, const wxString& name, wxSizer* controls) {
    grid->Add(label.empty() ? static_cast<wxWindow*>(nullptr) : kivo::NamedLabel(box, label, name), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
    grid->Add(controls, 1, wxEXPAND);
  };
  // Wraps a single control in a sizer, because row takes a sizer for its second cell.
  const auto one = [](wxWindow* w) {
    auto* s = new wxBoxSizer(wxHORIZONTAL);
    s->Add(w, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    return s;
  };

  m_textName = Field(box, 0, wxS("ID_TEXTCTRL_NAME"));
  row(KivoTr("名称:"), wxS("ID_STATICTEXT8"), one(m_textName));
  m_checkShow = new wxCheckBox(box, wxID_ANY, KivoTr("显示"), wxDefaultPosition, wxDefaultSize, 0,
                               wxDefaultValidator, wxS("ID_CHECKBOX_SHOW"));
  m_checkShow->SetValue(true);
  row(KivoTr("是否显示:"), wxS("ID_STATICTEXT1"), one(m_checkShow));
  m_textContent = Field(box, 0, wxS("ID_TEXTCTRL_CONTENT"));
  row(KivoTr("内容:"), wxS("ID_STATICTEXT9"), one(m_textContent));

  auto* fontRow = new wxBoxSizer(wxHORIZONTAL);
  m_buttonFont = kivo::NamedButton(box, KivoTr("字体"), wxS("ID_BUTTON_FONT"));
  m_buttonColour = kivo::NamedButton(box, KivoTr("颜色"), wxS("ID_BUTTON_COLOUR"));
  fontRow->Add(m_buttonFont, 1, wxALL, 5);
  fontRow->Add(m_buttonColour, 1, wxALL, 5);
  // The font and colour buttons have no label. This empty item takes the label's cell, so that the
  // buttons land in the second, growing column.
  grid->AddSpacer(0);
  grid->Add(fontRow, 1, wxEXPAND);

  auto* alignRow = new wxBoxSizer(wxHORIZONTAL);
  // Held in a local of the derived type, since m_textAlignment is a plain wxTextCtrl pointer and
  // has no FitTexts. All three words are passed, not just the one shown first.
  auto* alignment =
      new kivo::FittedTextCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_READONLY | wxTE_CENTRE, wxDefaultValidator, wxS("ID_TEXTCTRL_ALIGNMENT"));
  alignment->FitTexts({kivo::AlignmentWord(0), kivo::AlignmentWord(1), kivo::AlignmentWord(2)}, 43);
  m_textAlignment = alignment;
  m_textAlignment->ChangeValue(kivo::AlignmentWord(0));
  m_sliderAlignment = kivo::NamedSlider(box, 0, 0, 2, 77, wxS("ID_SLIDER_ALIGNMENT"));
  alignRow->Add(m_textAlignment, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  alignRow->Add(m_sliderAlignment, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row(KivoTr("对齐:"), wxS("ID_STATICTEXT2"), alignRow);

  auto* placeRow = new wxBoxSizer(wxHORIZONTAL);
  // Both coordinates accept 0 to 1000, so the user cannot enter a negative place.
  m_spinX = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                           1000, 0, wxS("ID_SPINCTRL_X"));
  m_spinY = new wxSpinCtrl(box, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, wxSP_ARROW_KEYS, 0,
                           1000, 0, wxS("ID_SPINCTRL_Y"));
  placeRow->Add(kivo::NamedLabel(box, wxS("X:"), wxS("ID_STATICTEXT4")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                5);
  placeRow->Add(m_spinX, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  placeRow->Add(kivo::NamedLabel(box, wxS("Y:"), wxS("ID_STATICTEXT5")), 0, wxALIGN_CENTER_VERTICAL | wxALL,
                5);
  placeRow->Add(m_spinY, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row(KivoTr("位置:"), wxS("ID_STATICTEXT3"), placeRow);

  settings->Add(grid, 1, wxEXPAND);
  middle->Add(settings, 2, wxEXPAND | wxALL, 5);
  top->Add(middle, 1, wxEXPAND);
  top->Add(CreateStdDialogButtonSizer(wxOK | wxCANCEL), 0, wxEXPAND | wxALL, 5);
  SetSizerAndFit(top);

  // The controls that act on the current element. Add, browse and the region code are left out, as
  // they work without one. The list is filled only after all of them exist, or it would hold null
  // pointers, and they start disabled because no row is selected yet.
  m_itemControls = {m_textName,      m_checkShow,       m_textContent, m_buttonFont, m_buttonColour,
                    m_textAlignment, m_sliderAlignment, m_spinX,       m_spinY,      m_buttonDelete};
  EnableItemControls(false);
}

void ModifyClockSkin::EnableItemControls(bool enable) {
  for (wxWindow* w : m_itemControls) w->Enable(enable);
}

// The first column shows each row's index. After row 1 of four is deleted the rows read 0, 2, 3,
// and this makes them 0, 1, 2 again, matching the elements' places in the skin.
void ModifyClockSkin::RenumberRows() {
  for (int i = 0; i < m_listElements->GetItemCount(); ++i)
    m_listElements->SetItem(i, 0, wxString::Format("%d", i));
}

// Reads the slider, so the slider must be set first. A position without a word leaves the old text
// standing.
void ModifyClockSkin::UpdateAlignmentText() {
  const wxString word = kivo::AlignmentWord(m_sliderAlignment->GetValue());
  if (!word.empty()) m_textAlignment->ChangeValue(word);
}

// Skipping the event lets the base class do its own initialisation too. The columns come first, as
// the rows have nowhere to put their texts without them. ChangeValue sends no text event, so
// filling the fields does not look like an edit.
void ModifyClockSkin::OnInitDialog(wxInitDialogEvent& event) {
  event.Skip();
  m_listElements->InsertColumn(0, wxS("ID"), wxLIST_FORMAT_LEFT, kColumnWidths[0]);
  m_listElements->InsertColumn(1, KivoTr("名称"), wxLIST_FORMAT_LEFT, kColumnWidths[1]);
  const KivoSkin& skin = m_model.Skin();
  for (size_t i = 0; i < skin.m_elements.size(); ++i) {
    // Row i holds element i; OnElementSelected relies on this when it passes the row's index
    // straight to the model.
    const long row =
        m_listElements->InsertItem(static_cast<long>(i), wxString::Format("%d", static_cast<int>(i)));
    m_listElements->SetItem(row, 1, skin.m_elements[i].name);
  }
  m_textRegion->ChangeValue(skin.m_regionCode);
  m_textBackground->ChangeValue(skin.m_backgroundName);
  FitList();
  // At its size now, before it is shown: each change shows on the clock.
  PlaceBesideClock(*this);
}

// Once the list has its new width, SetSizeHints fits the dialog around it and renews its least
// size. Needed after each change to the names shown, or a longer name could be cut off.
void ModifyClockSkin::FitList() {
  kivo::FitListToTexts(m_listElements, kColumnWidths, wxDefaultSize);
  GetSizer()->SetSizeHints(this);
}

// The check for a current element comes before CurrentElement is used. The setters below raise no
// change events, so loading an element writes nothing back to the model.
void ModifyClockSkin::OnElementSelected(wxListEvent& event) {
  m_model.Select(static_cast<int>(event.GetIndex()));
  if (!m_model.HasCurrent()) return;
  EnableItemControls(true);
  const SkinElement& e = m_model.CurrentElement();
  m_textName->ChangeValue(e.name);
  m_checkShow->SetValue(e.shown);
  m_textContent->ChangeValue(e.content);
  m_spinX->SetValue(e.x);
  m_spinY->SetValue(e.y);
  // The stored alignment is not a slider position and is converted first. The word is then taken
  // from the slider, hence this order.
  m_sliderAlignment->SetValue(kivo::AlignmentPosition(e.align));
  UpdateAlignmentText();
}

// The model and the controls let go of the element together, so no enabled control is left without
// an element to act on.
void ModifyClockSkin::OnElementDeselected(wxListEvent&) {
  m_model.Deselect();
  EnableItemControls(false);
}

// The model adds first, and the index it returns serves as the row's place, its shown ID and the
// key to the new element's name. The new row is not selected here.
void ModifyClockSkin::OnAdd(wxCommandEvent&) {
  const int index = m_model.Add();
  const long row = m_listElements->InsertItem(index, wxString::Format("%d", index));
  m_listElements->SetItem(row, 1, m_model.Skin().m_elements[index].name);
  FitList();
}

// The row is read before the delete, because afterwards the model's current element is no longer
// the one removed. If the model reports false, the list stays as it is.
void ModifyClockSkin::OnDelete(wxCommandEvent&) {
  const int row = m_model.Current();
  if (!m_model.DeleteCurrent()) return;
  m_listElements->DeleteItem(row);
  RenumberRows();
  // No element is current after a delete: the item controls rest until the
  // user selects a row.
  for (long i = -1; (i = m_listElements->GetNextItem(i, wxLIST_NEXT_ALL, wxLIST_STATE_SELECTED)) != -1;)
    m_listElements->SetItemState(i, 0, wxLIST_STATE_SELECTED);
  // Done outright, so that the end state does not depend on which selection events the loop above
  // raised.
  m_model.Deselect();
  EnableItemControls(false);
}

void ModifyClockSkin::OnShowClicked(wxCommandEvent&) {
  m_model.SetShown(m_checkShow->GetValue());
}

// The event is skipped first so that the text control still handles its own loss of focus. A name
// taken by the model goes into the list as well, while a refused one is replaced in the field by
// the element's present name.
void ModifyClockSkin::OnNameKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (!Editing() || !m_model.HasCurrent()) return;
  const int row = m_model.Current();
  const wxString name = m_textName->GetValue();
  switch (m_model.SetName(name)) {
    case kivo::SkinEditModel::Rename::Changed:
      m_listElements->SetItem(row, 1, name);
      FitList();
      break;
    case kivo::SkinEditModel::Rename::Refused:
      m_textName->ChangeValue(m_model.CurrentElement().name);
      // Not from inside the focus change itself.
      CallAfter([this, name] { m_prompts.Message(kivo::InvalidNameMessage(name), KivoTr("提示：")); });
      break;
    case kivo::SkinEditModel::Rename::NoElement:
      break;
  }
}

void ModifyClockSkin::OnContentKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (Editing()) m_model.SetContent(m_textContent->GetValue());
}

// No control shows the chosen font, so there is nothing to copy back.
void ModifyClockSkin::OnFont(wxCommandEvent&) {
  m_model.ChooseFont();
}

void ModifyClockSkin::OnColour(wxCommandEvent&) {
  m_model.ChooseColour();
}

// The model gets the slider's position, 0 to 2, while OnElementSelected converts the other way
// when it loads an element.
void ModifyClockSkin::OnAlignmentRelease(wxScrollEvent&) {
  UpdateAlignmentText();
  m_model.SetAlignmentPosition(m_sliderAlignment->GetValue());
}

void ModifyClockSkin::OnXChanged(wxSpinEvent&) {
  m_model.SetX(m_spinX->GetValue());
}

void ModifyClockSkin::OnYChanged(wxSpinEvent&) {
  m_model.SetY(m_spinY->GetValue());
}

// The region code belongs to the whole skin, so no element needs to be selected.
void ModifyClockSkin::OnRegionKillFocus(wxFocusEvent& event) {
  event.Skip();
  if (Editing()) m_model.SetRegion(m_textRegion->GetValue());
}

// The field is read-only and changes only here and at the start. The name is read back from the
// skin, so it shows what the model stored.
void ModifyClockSkin::OnBrowse(wxCommandEvent&) {
  if (m_model.BrowseBackground()) m_textBackground->ChangeValue(m_model.Skin().m_backgroundName);
}
