#pragma once
// The clock with its options dialog: a private autostart folder, and ways to
// open the dialog as the menu does.

#include "clock/frame_host.h"
#include "clock/options_dialog.h"
#include "clock/skin/skin_editor.h"
#include "clock/tests/clock_fixture.h"
#include "clock/tests/dialog_driver.h"
#include "core/tests/scripted_prompts.h"

namespace kivo::test {

// The clock window as host, except that the companion programs are not
// started: their launches are recorded.
class LaunchRecordingHost : public FrameClockHost {
 public:
  explicit LaunchRecordingHost(KivoClockFrame& clock) : FrameClockHost(clock.Host()) {}
  void LaunchNetTime(const wxString& server) override { servers.push_back(server); }
  void LaunchTipEditor(const wxString& theme) override { themes.push_back(theme); }
  std::vector<wxString> servers;
  std::vector<wxString> themes;
};

// The editor's controls, found by their window names.
struct EditorControls {
  wxListCtrl* list;
  wxTextCtrl* name;
  wxCheckBox* show;
  wxTextCtrl* content;
  wxButton* font;
  wxButton* colour;
  wxTextCtrl* alignText;
  wxSlider* align;
  wxSpinCtrl* x;
  wxSpinCtrl* y;
  wxButton* add;
  wxButton* remove;
  wxTextCtrl* background;
  wxButton* browse;
  wxTextCtrl* region;

  explicit EditorControls(wxWindow* d)
      : list(Find<wxListCtrl>(d, "ID_LISTCTRL_ELEMENT")),
        name(Find<wxTextCtrl>(d, "ID_TEXTCTRL_NAME")),
        show(Find<wxCheckBox>(d, "ID_CHECKBOX_SHOW")),
        content(Find<wxTextCtrl>(d, "ID_TEXTCTRL_CONTENT")),
        font(Find<wxButton>(d, "ID_BUTTON_FONT")),
        colour(Find<wxButton>(d, "ID_BUTTON_COLOUR")),
        alignText(Find<wxTextCtrl>(d, "ID_TEXTCTRL_ALIGNMENT")),
        align(Find<wxSlider>(d, "ID_SLIDER_ALIGNMENT")),
        x(Find<wxSpinCtrl>(d, "ID_SPINCTRL_X")),
        y(Find<wxSpinCtrl>(d, "ID_SPINCTRL_Y")),
        add(Find<wxButton>(d, "ID_BUTTON_ADD")),
        remove(Find<wxButton>(d, "ID_BUTTON_DELETE")),
        background(Find<wxTextCtrl>(d, "ID_TEXTCTRL_BGPIC")),
        browse(Find<wxButton>(d, "ID_BUTTON_BROWSE")),
        region(Find<wxTextCtrl>(d, "ID_TEXTCTRL_LOCAL")) {}

  std::vector<wxWindow*> Items() const {
    return {name, show, content, font, colour, alignText, align, x, y, remove};
  }
  bool ItemsEnabled(bool on) const {
    for (wxWindow* w : Items())
      if (w->IsEnabled() != on) return false;
    return true;
  }
};

class OptionsFixture : public ClockFixture {
 protected:
  // "选项(&O)" from the clock's menu, with act run inside the dialog.
  void WithOptions(const std::function<void(KivoOption&)>& act) {
    ASSERT_TRUE(frame->Menu().Item(ClockCommand::Option)->IsEnabled());
    ASSERT_TRUE(DriveModal<KivoOption>([&] { Command(ClockCommand::Option); }, act));
  }

  // The dialog as the menu opens it, with the test's host.
  void WithOptions(kivo::ClockHost* host, const std::function<void(KivoOption&)>& act) {
    ASSERT_TRUE(DriveModal<KivoOption>(
        [&] {
          KivoOption dialog(frame, host ? *host : frame->Host());
          dialog.Conclude(dialog.ShowModal());
        },
        act));
  }

  // "修改时钟主题" pressed in the options dialog, act run inside the editor;
  // the options dialog then closes with optionsResult.
  // afterEditor runs once the editor has closed, with the options dialog
  // still open.
  void WithEditor(const std::function<void(ModifyClockSkin&)>& act, int optionsResult = wxID_CANCEL,
                  const std::function<void()>& afterEditor = nullptr) {
    bool opened = false;
    WithOptions(nullptr, [&](KivoOption& options) {
      opened = DriveModal<ModifyClockSkin>(
          [&] { Click(Find<wxButton>(&options, "ID_BUTTON_MODIFYCLOCKSKIN")); }, act);
      if (afterEditor) afterEditor();
      Click(options.FindWindow(optionsResult));
    });
    ASSERT_TRUE(opened);
  }

  std::string EntryPath() { return configHome / "autostart/Kivo日历时钟.desktop"; }

  TempDir configHome;
  ScopedEnv xdg{"XDG_CONFIG_HOME", configHome.path()};
  ScriptedPrompts prompts;
  kivo::ScopedPrompts promptsInstalled{prompts};
};

}  // namespace kivo::test
