// The options dialog on the running clock: its pages and controls, the live
// preview and what OK and every other close do.

#include "clock/tests/options_fixture.h"
#include "core/tests/ini_entries.h"
#include "ui/clock_picture.h"

#include <wx/combobox.h>
#include <wx/listbook.h>
#include <wx/statbox.h>
#include <wx/stattext.h>

#include <chrono>
#include <cstring>
#include <filesystem>
#include <set>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// Takes the base class that wxChoice and wxComboBox share, so one helper reads the theme list and
// the server list, in order and with duplicates.
std::vector<wxString> Strings(const wxItemContainerImmutable* c) {
  std::vector<wxString> out;
  for (unsigned i = 0; i < c->GetCount(); ++i) out.push_back(c->GetString(i));
  return out;
}

// Walks the whole window tree, because the boxes sit inside the pages and not directly in the
// dialog. Equal labels fall together in the set.
void CollectBoxes(wxWindow* w, std::set<wxString>& labels) {
  if (auto* box = dynamic_cast<wxStaticBox*>(w)) labels.insert(box->GetLabel());
  for (wxWindow* child : w->GetChildren()) CollectBoxes(child, labels);
}

// What the clock should show for a theme at this zoom, at the time of its
// last tick.
kivo::Picture Expected(KivoClockFrame& f, const wxString& theme, double zoom) {
  // The skin is loaded afresh from its folder rather than taken from the frame, so a clock still
  // holding the old theme shows up as a difference. The background's file name comes out of the
  // skin, so the skin has to be loaded first.
  KivoSkin skin;
  skin.Load(theme);
  const kivo::Picture bg = kivo::Picture::LoadPng(kivo::BackgroundPath(theme, skin.m_backgroundName));
  return kivo::ComposeClock(skin, bg, zoom, f.View().LocalTime());
}

// Compares row by row and only the four bytes of each pixel, since the rows may be padded and the
// padding may differ between two equal pictures.
bool SamePicture(const kivo::Picture& a, const kivo::Picture& b) {
  if (a.Width() != b.Width() || a.Height() != b.Height()) return false;
  for (int y = 0; y < a.Height(); ++y)
    if (std::memcmp(a.Data() + y * a.Stride(), b.Data() + y * b.Stride(), a.Width() * 4) != 0) return false;
  return true;
}

// Desktop-file-validate's verdict on a file: empty when valid.
std::string Validate(const std::string& path) {
  // Without the tool installed the answer is the same empty string as for a valid file, so the
  // check drops out instead of failing.
  if (std::system("command -v desktop-file-validate >/dev/null 2>&1") != 0) return "";
  const std::string out = path + ".out";
  // The output goes through a file because system() hands back only a status. That is the raw wait
  // status: an exit code of 1 is printed as 256.
  const int rc = std::system(("desktop-file-validate '" + path + "' >'" + out + "' 2>&1").c_str());
  const std::string text = ReadFile(out);
  fs::remove(out);
  // Any output counts against the file, so a mere warning with a zero exit status is reported too.
  return rc == 0 && text.empty() ? "" : text + " (exit " + std::to_string(rc) + ")";
}

class OptionsDialog : public OptionsFixture {};

}  // namespace

TEST_F(OptionsDialog, OpensWithItsPagesGroupsAndControls) {
  StartClock("[选项]\n显示时钟=1\n整点报时=1\n有影无形=0\nNTP=saved.example\n");
  WithOptions([&](KivoOption& d) {
    EXPECT_EQ(d.GetTitle(), wxS("选项"));
    auto* book = Find<wxListbook>(&d, "ID_LISTBOOK1");
    ASSERT_NE(book, nullptr);
    ASSERT_EQ(book->GetPageCount(), 2u);
    EXPECT_EQ(book->GetPageText(0), wxS("界面\n设置"));
    EXPECT_EQ(book->GetPageText(1), wxS("系统\n设置"));
    EXPECT_EQ(book->GetSelection(), 0);
    EXPECT_EQ(book->GetPage(0)->GetName(), "ID_PANEL1");
    EXPECT_EQ(book->GetPage(1)->GetName(), "ID_PANEL2");

    const struct {
      const char* name;
      const char* label;
    } labelled[] = {
        {"ID_STATICTEXT5", "选择主题:"},
        {"ID_BUTTON_MODIFYCLOCKSKIN", "修改时钟主题"},
        {"ID_BUTTON_MODIFYTIPSKIN", "修改提醒主题"},
        {"ID_CHECKBOX_ZOOM", "允许缩放（不推荐）"},
        {"ID_STATICTEXT1", "×0.5"},
        {"ID_STATICTEXT2", "×2"},
        {"ID_STATICTEXT3", "80%"},
        {"ID_STATICTEXT4", "0%"},
        {"ID_CHECKBOX_AUTORUN", "开机自动运行"},
        {"ID_CHECKBOX_SHADOW", "有影无形 (鼠标穿透)"},
        {"ID_CHECKBOX_REPEATER", "整点报时"},
        {"ID_CHECKBOX_SHOWCLOCK", "显示时钟"},
        {"ID_BUTTON_NTP", "立即校时"},
    };
    for (const auto& row : labelled) {
      SCOPED_TRACE(row.name);
      wxWindow* w = Find<wxWindow>(&d, row.name);
      ASSERT_NE(w, nullptr);
      EXPECT_EQ(w->GetLabel(), wxString::FromUTF8(row.label));
    }
    std::set<wxString> boxes;
    CollectBoxes(&d, boxes);
    // Compared as a whole set: a box too many fails as well as one missing.
    EXPECT_EQ(boxes,
              (std::set<wxString>{wxS("主题"), wxS("缩放"), wxS("透明度"), wxS("选项"), wxS("校时 (NTP)")}));

    auto* zoom = Find<wxSlider>(&d, "ID_SLIDER_ZOOM");
    auto* opacity = Find<wxSlider>(&d, "ID_SLIDER_OPACITY");
    // A fatal assertion leaves only this lambda, not the test; it is needed here because the lines
    // below use both pointers.
    ASSERT_TRUE(zoom && opacity);
    // The slider holds the zoom in percent, so 50 to 200 are the ×0.5 and ×2 of the labels.
    EXPECT_EQ(zoom->GetMin(), 50);
    EXPECT_EQ(zoom->GetMax(), 200);
    // This slider holds the alpha value itself, while the labels speak of transparency: 50 of 255
    // leaves about 80% transparent, 255 leaves 0%.
    EXPECT_EQ(opacity->GetMin(), 50);
    EXPECT_EQ(opacity->GetMax(), 255);
    // The ini above has no opacity key, so this is the default.
    EXPECT_EQ(opacity->GetValue(), 255);
    EXPECT_NE(Find<wxChoice>(&d, "ID_CHOICE_THEME"), nullptr);
    EXPECT_TRUE(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHOWCLOCK")->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>(&d, "ID_CHECKBOX_REPEATER")->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHADOW")->GetValue());
    EXPECT_FALSE(Find<wxCheckBox>(&d, "ID_CHECKBOX_AUTORUN")->GetValue());
    EXPECT_NE(d.FindWindow(wxID_OK), nullptr);
    EXPECT_NE(d.FindWindow(wxID_CANCEL), nullptr);
  });
}

// The preview writes into the clock's live settings while the file stays untouched, so every way
// of closing except OK has to put back the settings, the loaded theme and the picture. Each way
// gets a clock of its own.
TEST_F(OptionsDialog, PreviewShowsOnTheClockAndEveryOtherCloseRestoresTheSavedLook) {
  const std::string ini = "[位置]\nX=20\nY=20\n[界面]\n主题=Default\n不透明度=255\n缩放大小=1\n";
  const struct {
    const char* how;
    std::function<void(KivoOption&)> close;
  } closes[] = {
      {"Cancel", [](KivoOption& d) { Click(d.FindWindow(wxID_CANCEL)); }},
      {"Escape",
       [](KivoOption& d) {
         wxKeyEvent key(wxEVT_CHAR_HOOK);
         key.m_keyCode = WXK_ESCAPE;
         Send(&d, key);
       }},
      {"close box", [](KivoOption& d) { d.Close(); }},
  };
  for (const auto& row : closes) {
    SCOPED_TRACE(row.how);
    StartClock(ini);
    KivoClockFrame& f = *frame;
    WithOptions([&](KivoOption& d) {
      Choose(Find<wxChoice>(&d, "ID_CHOICE_THEME"), "Paper");
      EXPECT_EQ(f.Host().Settings().m_theme, "Paper");
      EXPECT_TRUE(SamePicture(kivo::platform::LayeredPicture(&f), Expected(f, "Paper", 1.0)));

      // Zooming has to be allowed first: with the saved zoom of 1 the slider starts disabled.
      Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_ZOOM"), true);
      auto* zoom = Find<wxSlider>(&d, "ID_SLIDER_ZOOM");
      EXPECT_TRUE(zoom->IsEnabled());
      Slide(zoom, 150);
      EXPECT_TRUE(SamePicture(kivo::platform::LayeredPicture(&f), Expected(f, "Paper", 1.5)));

      Slide(Find<wxSlider>(&d, "ID_SLIDER_OPACITY"), 50);
      EXPECT_EQ(f.Host().Settings().m_opacity, 50);
      EXPECT_EQ(f.View().ConstantAlpha(), 50);
      row.close(d);
      EXPECT_FALSE(d.IsModal());
    });
    EXPECT_EQ(f.Host().Settings().m_theme, "Default");
    // The setting and the loaded skin are separate: restoring only the name would leave Paper's
    // skin in use.
    EXPECT_EQ(f.Host().Theme().Skin().m_theme, "Default");
    EXPECT_EQ(f.Host().Settings().m_zoom, 1.0);
    EXPECT_EQ(f.Host().Settings().m_opacity, 255);
    EXPECT_EQ(f.View().ConstantAlpha(), 255);
    EXPECT_TRUE(SamePicture(kivo::platform::LayeredPicture(&f), Expected(f, "Default", 1.0)));
    EXPECT_EQ(Ini(), ini) << "nothing saved";
    // wxWidgets deletes a top-level window later, from the event loop. The pointer is cleared at
    // once and the events are pumped, so the old clock is gone before the next one starts.
    frame->Destroy();
    frame = nullptr;
    Pump(50);
  }
}

TEST_F(OptionsDialog, OkSavesExactlyTheSevenKeysAndAppliesTheSystemPage) {
  const std::string ini =
      "[位置]\nX=30\nY=40\n[界面]\n主题=Default\n[选项]\n是否固定=1\n是否置顶=0\nNTP=saved.example\n";
  StartClock(ini);
  // Taken while the clock is shown; the same window id is used below to see it hidden and then
  // shown again.
  const unsigned long window = ClockWindow();
  WithOptions([&](KivoOption& d) {
    Choose(Find<wxChoice>(&d, "ID_CHOICE_THEME"), "Paper");
    Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_ZOOM"), true);
    Slide(Find<wxSlider>(&d, "ID_SLIDER_ZOOM"), 125);
    Slide(Find<wxSlider>(&d, "ID_SLIDER_OPACITY"), 80);
    Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHOWCLOCK"), false);
    Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHADOW"), true);
    Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_REPEATER"), false);
    Find<wxComboBox>(&d, "ID_COMBOBOX_NTP")->SetValue(wxS("127.0.0.1"));
    EXPECT_EQ(frame->Host().Settings().m_ntpServer, "saved.example") << "the server is previewed nowhere";
    Click(d.FindWindow(wxID_OK));
  });
  // Starts from all entries of the old file and changes seven, so the comparison also fails when
  // OK drops or alters another key, such as the position or 是否固定, or adds one of its own.
  auto want = IniEntries(ini);
  want["选项/显示时钟"] = "0";
  want["选项/有影无形"] = "1";
  want["选项/整点报时"] = "0";
  want["选项/NTP"] = "127.0.0.1";
  want["界面/主题"] = "Paper";
  want["界面/不透明度"] = "80";
  want["界面/缩放大小"] = "1.25";
  EXPECT_EQ(IniEntries(Ini()), want);
  EXPECT_TRUE(PumpUntil([&] { return !probe.IsMapped(window); })) << "OK with the clock off hides it";
  EXPECT_EQ(frame->Host().Settings().m_clickThrough, 1);
  // The autostart box was left unticked, so OK must not create an entry.
  EXPECT_FALSE(FileExists(EntryPath()));

  // The second dialog has to open with what the first one saved, and its OK changes only the shown
  // state: the theme and zoom chosen before are checked again at the end.
  WithOptions([&](KivoOption& d) {
    EXPECT_FALSE(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHOWCLOCK")->GetValue());
    EXPECT_TRUE(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHADOW")->GetValue());
    EXPECT_EQ(Find<wxComboBox>(&d, "ID_COMBOBOX_NTP")->GetValue(), "127.0.0.1");
    Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_SHOWCLOCK"), true);
    Click(d.FindWindow(wxID_OK));
  });
  EXPECT_TRUE(PumpUntil([&] { return probe.IsMapped(window); }));
  EXPECT_EQ(IniEntries(Ini())["选项/显示时钟"], "1");
  EXPECT_TRUE(SamePicture(kivo::platform::LayeredPicture(frame), Expected(*frame, "Paper", 1.25)));
}

TEST_F(OptionsDialog, ZoomBoxFollowsTheSavedZoomAndSwitchingItOffResetsTheClock) {
  // The box is ticked when the zoom as a number differs from 1, so "1" and "1.0" behave alike. The
  // slider shows a hundred times the zoom: "0.75" gives 75.
  const struct {
    const char* zoom;
    bool on;
    int slider;
  } rows[] = {{"1", false, 100}, {"1.0", false, 100}, {"1.5", true, 150}, {"0.75", true, 75}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.zoom);
    StartClock(std::string("[界面]\n缩放大小=") + row.zoom + "\n");
    KivoClockFrame& f = *frame;
    const int bgWidth = f.Host().Theme().Width();
    WithOptions([&](KivoOption& d) {
      auto* box = Find<wxCheckBox>(&d, "ID_CHECKBOX_ZOOM");
      auto* slider = Find<wxSlider>(&d, "ID_SLIDER_ZOOM");
      EXPECT_EQ(box->GetValue(), row.on);
      EXPECT_EQ(slider->IsEnabled(), row.on);
      EXPECT_EQ(slider->GetValue(), row.slider);
      // Leaves only the lambda; the width check after the dialog still runs for the rows with zoom
      // 1.
      if (!row.on) return;
      Tick(box, false);
      EXPECT_FALSE(slider->IsEnabled());
      EXPECT_EQ(slider->GetValue(), 100);
      EXPECT_EQ(f.Host().Settings().m_zoom, 1.0);
      EXPECT_EQ(kivo::platform::LayeredPicture(&f).Width(), bgWidth) << "back to zoom 1.0 at once";
    });
    // The dialog ended without OK, so the clock is back at the saved zoom even where the box was
    // switched off. The scaled width is cut, not rounded: 201 pixels at 1.5 are 301.5 and count as
    // 301.
    EXPECT_EQ(kivo::platform::LayeredPicture(&f).Width(), static_cast<int>(bgWidth * std::stod(row.zoom)));
    frame->Destroy();
    frame = nullptr;
    Pump(50);
  }
}

TEST_F(OptionsDialog, ThemeListOffersVisibleFoldersWithAClockSkin) {
  // Two folders that must not be listed: this one has a clock skin but a name starting with a dot,
  // the next has a visible name but only a tip skin.
  fs::create_directories(work / "Skin/.Hidden");
  fs::copy_file(work / "Skin/Paper/ClockSkin.xml", work / "Skin/.Hidden/ClockSkin.xml");
  fs::create_directories(work / "Skin/NoSkin");
  fs::copy_file(work / "Skin/Paper/TipSkin.xml", work / "Skin/NoSkin/TipSkin.xml");
  std::vector<wxString> listed;  // in the file system's order
  // The expected order is read from the folder itself, after the two additions, because the order
  // of directory entries is not specified and the lists are compared position by position.
  for (const auto& e : fs::directory_iterator(work / "Skin"))
    if (e.path().filename() == "Default" || e.path().filename() == "Paper" || e.path().filename() == "Lunar")
      listed.push_back(e.path().filename().string());

  StartClock("[界面]\n主题=Paper\n");
  WithOptions([&](KivoOption& d) {
    auto* choice = Find<wxChoice>(&d, "ID_CHOICE_THEME");
    EXPECT_EQ(Strings(choice), listed);
    EXPECT_EQ(choice->GetStringSelection(), "Paper");
  });
  frame->Destroy();
  frame = nullptr;
  Pump(50);

  // A saved theme without a folder: nothing selected, and OK keeps it.
  StartClock("[界面]\n主题=Gone\n");
  WithOptions([&](KivoOption& d) {
    EXPECT_EQ(Find<wxChoice>(&d, "ID_CHOICE_THEME")->GetSelection(), wxNOT_FOUND);
    Click(d.FindWindow(wxID_OK));
  });
  // With nothing selected, OK must write the theme name from the settings and not the empty
  // selection.
  EXPECT_EQ(IniEntries(Ini())["界面/主题"], "Gone");
}

TEST_F(OptionsDialog, ServerBoxHoldsTheSavedServerAndTheLinesOfNtpDat) {
  // The byte order mark, the CRLF ends and the blank lines must all vanish, leaving three entries.
  // The repeated address stays twice, and the saved server appears in the edit field without being
  // added to the list.
  WriteFile(work / "NTP.dat",
            "\xEF\xBB\xBF"
            "\r\n127.0.0.1\r\n\r\n\r\n时间.example\r\n127.0.0.1\r\n\r\n");
  StartClock("[选项]\nNTP=saved.example\n");
  WithOptions([&](KivoOption& d) {
    auto* combo = Find<wxComboBox>(&d, "ID_COMBOBOX_NTP");
    EXPECT_EQ(combo->GetValue(), "saved.example");
    EXPECT_EQ(Strings(combo), (std::vector<wxString>{"127.0.0.1", wxS("时间.example"), "127.0.0.1"}));
  });
}

TEST_F(OptionsDialog, AutostartEntryIsCreatedKeptAndDeleted) {
  StartClock();
  WithOptions([&](KivoOption& d) {
    auto* box = Find<wxCheckBox>(&d, "ID_CHECKBOX_AUTORUN");
    EXPECT_FALSE(box->GetValue());
    Tick(box, true);
    Click(d.FindWindow(wxID_OK));
  });
  ASSERT_TRUE(FileExists(EntryPath()));
  const auto entry = IniEntries(ReadFile(EntryPath()));
  // The dialog runs inside the test program, so the program entered for autostart is the test's
  // own executable, in quotes, and the path is the test's working folder.
  EXPECT_EQ(entry.at("Desktop Entry/Exec"), "\"" + fs::read_symlink("/proc/self/exe").string() + "\"");
  EXPECT_EQ(entry.at("Desktop Entry/Path"), fs::current_path().string());
  EXPECT_EQ(entry.at("Desktop Entry/Comment"),
            "Kivo日历时钟，集时钟日历显示，整点报时，定时提醒，主题更换于一体。");
  EXPECT_EQ(Validate(EntryPath()), "");

  // An entry that starts some other program still ticks the box, so the box goes by the file being
  // there and not by its Exec line.
  const std::string mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=/elsewhere/KivoClock\n";
  WriteFile(EntryPath(), mine);
  WithOptions([&](KivoOption& d) {
    EXPECT_TRUE(Find<wxCheckBox>(&d, "ID_CHECKBOX_AUTORUN")->GetValue());
    Click(d.FindWindow(wxID_OK));
  });
  EXPECT_EQ(ReadFile(EntryPath()), mine) << "an existing entry is left as it is";

  WithOptions([&](KivoOption& d) { Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_AUTORUN"), false); });
  EXPECT_TRUE(FileExists(EntryPath())) << "only OK changes autostart";
  // Unticking with OK deletes the file even though its content was not written by the clock.
  WithOptions([&](KivoOption& d) {
    Tick(Find<wxCheckBox>(&d, "ID_CHECKBOX_AUTORUN"), false);
    Click(d.FindWindow(wxID_OK));
  });
  EXPECT_FALSE(FileExists(EntryPath()));
}

TEST_F(OptionsDialog, SetTimeNowUsesTheBoxTextAndRestsFiveSecondsTipEditorTheChosenTheme) {
  StartClock("[选项]\nNTP=saved.example\n");
  // Given to the dialog in place of the frame's own host; the test reads from it which servers and
  // themes were asked for.
  LaunchRecordingHost host(*frame);
  WithOptions(&host, [&](KivoOption& d) {
    auto* button = Find<wxButton>(&d, "ID_BUTTON_NTP");
    Find<wxComboBox>(&d, "ID_COMBOBOX_NTP")->SetValue("127.0.0.1");
    // Taken before the click, so the measured time covers the button's whole rest. The check
    // allows 100 ms less than five seconds for the timer's inaccuracy.
    const auto clicked = std::chrono::steady_clock::now();
    Click(button);
    EXPECT_EQ(host.servers, std::vector<wxString>{"127.0.0.1"});
    EXPECT_FALSE(button->IsEnabled());
    ASSERT_TRUE(PumpUntil([&] { return button->IsEnabled(); }, 15000));
    EXPECT_GE(std::chrono::steady_clock::now() - clicked, std::chrono::milliseconds(4900));

    Choose(Find<wxChoice>(&d, "ID_CHOICE_THEME"), "Paper");
    Click(Find<wxButton>(&d, "ID_BUTTON_MODIFYTIPSKIN"));
    // The editor gets the theme chosen in the dialog, though it has not been saved.
    EXPECT_EQ(host.themes, std::vector<wxString>{"Paper"});
  });
  EXPECT_EQ(IniEntries(Ini())["选项/NTP"], "saved.example") << "nothing saved without OK";
}
