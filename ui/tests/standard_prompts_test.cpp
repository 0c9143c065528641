#include "ui/standard_prompts.h"

#include <gtest/gtest.h>
#include <wx/colordlg.h>
#include <wx/dialog.h>
#include <wx/filedlg.h>
#include <wx/fontdlg.h>
#include <wx/modalhook.h>
#include <wx/msgdlg.h>

#include <functional>
#include <string>
#include <vector>

namespace {

// Cancels every chooser before it shows and notes the window it opens over.
class ChooserParents : public wxModalDialogHook {
 public:
  ChooserParents() { Register(); }
  ~ChooserParents() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    if (!dynamic_cast<wxFileDialog*>(dialog) && !dynamic_cast<wxFontDialog*>(dialog) &&
        !dynamic_cast<wxColourDialog*>(dialog))
      return wxID_NONE;
    parents.push_back(dialog->GetParent());
    return wxID_CANCEL;
  }
  void Exit(wxDialog*) override {}
  std::vector<wxWindow*> parents;
};

// Runs ask inside dialog's modal loop, then closes it.
void AskWhileModal(wxDialog& dialog, const std::function<void()>& ask) {
  dialog.CallAfter([&] {
    ask();
    dialog.EndModal(wxID_OK);
  });
  dialog.ShowModal();
}

// The program's prompts (the test main installs them) open every chooser over
// the modal dialog that asks, the innermost one when dialogs nest, and the
// outer one again once the inner has closed.
TEST(StandardPrompts, ChoosersOpenOverTheModalDialogThatAsks) {
  ChooserParents hook;
  const auto chooseAll = [] {
    kivo::Prompts& prompts = kivo::UserPrompts();
    wxString path;
    SkinFont font;
    kivo::Rgba colour{};
    EXPECT_FALSE(prompts.ChooseFile(wxS("Select file"), wxS("PNG Files(*.png)|*.png"), path));
    EXPECT_FALSE(prompts.ChooseFont(font, font));
    EXPECT_FALSE(prompts.ChooseColour(colour, colour));
  };
  wxDialog outer(nullptr, wxID_ANY, wxS("outer"));
  wxDialog* inner = nullptr;
  AskWhileModal(outer, [&] {
    chooseAll();
    wxDialog nested(&outer, wxID_ANY, wxS("inner"));
    inner = &nested;
    AskWhileModal(nested, chooseAll);
    chooseAll();
  });
  const std::vector<wxWindow*> expected = {&outer, &outer, &outer, inner, inner,
                                           inner,  &outer, &outer, &outer};
  EXPECT_EQ(hook.parents, expected);
}

// Answers every message box before it shows and notes its title.
class BoxTitles : public wxModalDialogHook {
 public:
  BoxTitles() { Register(); }
  ~BoxTitles() override { Unregister(); }
  int Enter(wxDialog* dialog) override {
    if (!dynamic_cast<wxMessageDialog*>(dialog)) return wxID_NONE;
    titles.push_back(dialog->GetTitle().utf8_string());
    return wxID_YES;
  }
  void Exit(wxDialog*) override {}
  std::vector<std::string> titles;
};

// A box without a caption of its own carries the program's name, not an
// empty title.
TEST(StandardPrompts, MessageBoxesAreTitledWithTheProgramsNameUnlessGivenACaption) {
  BoxTitles hook;
  kivo::Prompts& prompts = kivo::UserPrompts();
  prompts.Message(wxS("请选择要修改的条目。"));
  prompts.Message(wxS("正在进行校时，请稍候..."), wxS("提示："));
  EXPECT_TRUE(prompts.AskYesNo(wxS("要保存吗？"), wxString()));
  EXPECT_TRUE(prompts.AskYesNo(wxS("要保存吗？"), wxS("提示：")));
  const std::vector<std::string> expected = {"Kivo日历时钟", "提示：", "Kivo日历时钟", "提示："};
  EXPECT_EQ(hook.titles, expected);
}

}  // namespace
