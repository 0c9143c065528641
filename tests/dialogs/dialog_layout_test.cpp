// Every dialog of both programs, every page and state of it, laid out on the
// test display under each locale the programs are used in: every shown
// control gets at least the size it asks for, lies inside its parent and
// covers no sibling, every list column shows its texts whole, and the
// toolkit complains about nothing on standard error.
//
// The toolkit takes the locale when it starts, so each locale runs in a
// process of its own: this program starts itself once per locale. The text
// and screen scales come from the environment of the whole run (one run per
// scale). With KIVO_DIALOG_SHOTS set to a folder, each view is also saved
// there as a picture.

#include "clock/about_dialog.h"
#include "clock/calendar_window.h"
#include "clock/frame_host.h"
#include "clock/options_dialog.h"
#include "clock/remind/remind_editor.h"
#include "clock/remind/remind_manager.h"
#include "clock/skin/skin_editor.h"
#include "clock/tests/clock_fixture.h"
#include "core/remind/task_store.h"
#include "tests/support/child_process.h"
#include "tip/tip_frame.h"
#include "tip/tip_option.h"
#include "ui/translations.h"
#include "ui/user_locale.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>
#include <wx/bookctrl.h>
#include <wx/button.h>
#include <wx/combo.h>
#include <wx/display.h>
#include <wx/filedlg.h>
#include <wx/listctrl.h>
#include <wx/panel.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/timer.h>

#include <fcntl.h>
#include <unistd.h>

#include <clocale>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <regex>
#include <sstream>

using namespace kivo::test;

namespace {

const char* const kLocales[] = {"C.UTF-8", "zh_CN.UTF-8", "zh_TW.UTF-8", "ja_JP.UTF-8", "en_US.UTF-8"};
constexpr const char* kChildLocale = "KIVO_LAYOUT_LOCALE";

std::string Describe(const wxWindow* w) {
  std::ostringstream s;
  s << w->GetName().utf8_string() << " (" << w->GetClassInfo()->GetClassName() << ")";
  return s.str();
}

std::string Text(const wxRect& r) {
  std::ostringstream s;
  s << r.width << "x" << r.height << "+" << r.x << "+" << r.y;
  return s.str();
}

// Where a parent's children may lie. The children of a framed group count
// from the inside of its frame, below the label.
wxRect ChildArea(wxWindow* parent) {
  const wxSize size = parent->GetClientSize();
  if (auto* box = dynamic_cast<wxStaticBox*>(parent)) {
    int top = 0, other = 0;
    box->GetBordersForSizer(&top, &other);
    return wxRect(0, 0, size.x - 2 * other, size.y - top - other);
  }
  return wxRect(wxPoint(0, 0), size);
}

// The size a control needs to show itself whole: its best size. A one-line
// text field asks for room for some 80 pixels of text whatever it holds; it
// must show a shorter text whole, a longer one may scroll.
wxSize Needed(wxWindow* w) {
  wxSize best = w->GetBestSize();
  if (auto* text = dynamic_cast<wxTextCtrl*>(w); text && !text->IsMultiLine())
    best.x = std::min(best.x, text->GetSizeFromTextSize(text->GetTextExtent(text->GetValue()).x).x);
  return best;
}

// Windows whose children are the dialog's own controls; other controls'
// children are their own business.
bool HoldsControls(wxWindow* w) {
  return dynamic_cast<wxPanel*>(w) || dynamic_cast<wxStaticBox*>(w) || dynamic_cast<wxBookCtrlBase*>(w);
}

// A report list draws a cell's text whole when it is this much narrower than
// its column.
constexpr int kCellMargin = 8;

void CheckColumns(wxListCtrl* list, std::vector<std::string>& problems) {
  if (!list->InReportView()) return;
  for (int c = 0; c < list->GetColumnCount(); ++c) {
    const int width = list->GetColumnWidth(c);
    if (width == 0) continue;  // a hidden column
    wxListItem heading;
    heading.SetMask(wxLIST_MASK_TEXT);
    list->GetColumn(c, heading);
    std::vector<wxString> texts{heading.GetText()};
    for (long row = 0; row < list->GetItemCount(); ++row) texts.push_back(list->GetItemText(row, c));
    for (const wxString& text : texts) {
      const int needed = list->GetTextExtent(text).x + kCellMargin;
      if (width < needed)
        problems.push_back(Describe(list) + " column " + std::to_string(c) + " is " + std::to_string(width) +
                           " wide, \"" + text.utf8_string() + "\" needs " + std::to_string(needed));
    }
  }
}

void CheckChildren(wxWindow* parent, std::vector<std::string>& problems) {
  const wxRect area = ChildArea(parent);
  std::vector<wxWindow*> shown;
  for (wxWindow* child : parent->GetChildren()) {
    if (child->IsTopLevel() || !child->IsShown()) continue;
    shown.push_back(child);
    const wxRect r = child->GetRect();
    const wxSize needed = Needed(child);
    if (r.width < needed.x || r.height < needed.y)
      problems.push_back(Describe(child) + " is " + Text(r) + ", needs " + std::to_string(needed.x) + "x" +
                         std::to_string(needed.y));
    if (!area.Contains(r))
      problems.push_back(Describe(child) + " at " + Text(r) + " reaches out of " + Describe(parent) +
                         "'s area " + Text(area));
    if (auto* list = dynamic_cast<wxListCtrl*>(child)) CheckColumns(list, problems);
    if (HoldsControls(child)) CheckChildren(child, problems);
  }
  for (size_t i = 0; i < shown.size(); ++i)
    for (size_t j = i + 1; j < shown.size(); ++j)
      if (shown[i]->GetRect().Intersects(shown[j]->GetRect()))
        problems.push_back(Describe(shown[i]) + " at " + Text(shown[i]->GetRect()) + " overlaps " +
                           Describe(shown[j]) + " at " + Text(shown[j]->GetRect()));
}

// GTK's and GLib's warnings and criticals, and failed toolkit checks.
std::string ToolkitComplaints(const std::string& err) {
  static const std::regex complaint(R"((-WARNING \*\*|-CRITICAL \*\*|check ".*" failed))");
  std::istringstream in(err);
  std::string line, found;
  while (std::getline(in, line))
    if (std::regex_search(line, complaint)) found += line + "\n";
  return found;
}

// One state of a dialog to look at: a name and what brings it about.
struct View {
  std::string name;
  std::function<void()> show = [] {};
};

class DialogLayout : public ClockFixture {
 protected:
  void SetUp() override {
    const char* locale = std::getenv(kChildLocale);
    if (!locale) GTEST_SKIP() << "runs in the per-locale processes";
    // As the programs start.
    kivo::UseUserLocale();
    kivo::InitTranslations();
    ClockFixture::SetUp();
    if (const char* dir = std::getenv("KIVO_DIALOG_SHOTS")) shots = dir;
    FillReminders();
    StartClock();
  }

  // One reminder of each day rule and both kinds of content, with the
  // widest texts of each column.
  static void FillReminders() {
    TaskStore store;
    const struct {
      int dateType;
      const char* date;
      int every;
      int taskType;
      const char* content;
    } rows[] = {
        {0, "2026-12-15", 0, 0, "每日站会"},   {1, "2026-12-15", 365, 0, "浇花"},
        {2, "2026-12-15", 1111111, 0, "周报"}, {3, "2026-12-15", 28, 1, "\"/usr/bin/backup\" --all"},
        {4, "2026-12-28", 0, 0, "生日"},
    };
    for (const auto& r : rows) {
      TaskRecord t;
      t.dateType = r.dateType;
      t.taskDate = r.date;
      t.taskTime = "23:58";
      t.every = r.every;
      t.taskType = r.taskType;
      t.taskContent = wxString::FromUTF8(r.content);
      ASSERT_TRUE(store.InsertTask(t)) << store.LastError();
    }
  }

  // Shows the dialog, then checks it in each view.
  void Inspect(wxTopLevelWindow* dialog, const std::string& name, const std::vector<View>& views = {{}}) {
    dialog->Show();
    ASSERT_TRUE(PumpUntil([&] { return dialog->IsShownOnScreen(); }));
    Pump(150);
    for (const View& view : views) {
      const std::string shown = view.name.empty() ? name : name + ", " + view.name;
      SCOPED_TRACE(shown);
      view.show();
      Pump(80);
      std::vector<std::string> problems;
      CheckChildren(dialog, problems);
      // Whole inside what the screen leaves free of panels (the toolkit's
      // pixels, so also at a screen scale of 2).
      const wxRect area = wxDisplay(dialog).GetClientArea();
      const wxRect at = dialog->GetScreenRect();
      if (!area.Contains(at)) {
        std::ostringstream s;
        s << "the dialog at " << at.x << "," << at.y << " " << at.width << "x" << at.height
          << " is not inside the work area " << area.x << "," << area.y << " " << area.width << "x"
          << area.height;
        problems.push_back(s.str());
      }
      // The toolkit cuts a dialog taller than the screen down to it.
      const wxSize need = dialog->GetSizer()->GetMinSize(), has = dialog->GetClientSize();
      if (need.x > has.x || need.y > has.y) {
        std::ostringstream s;
        s << "the dialog needs " << need.x << "x" << need.y << " and has " << has.x << "x" << has.y;
        problems.push_back(s.str());
      }
      std::string all;
      for (const std::string& p : problems) all += p + "\n";
      EXPECT_EQ(all, "");
      if (!shots.empty()) Save(dialog, shown);
    }
  }

  void Save(wxTopLevelWindow* dialog, const std::string& name) {
    // The screen counts device pixels.
    const double scale = dialog->GetContentScaleFactor();
    const wxRect at = dialog->GetScreenRect();
    const Rect r{int(at.x * scale), int(at.y * scale), int(at.width * scale), int(at.height * scale)};
    std::string file = name;
    for (char& c : file)
      if (c == ' ' || c == ',' || c == '/') c = '-';
    probe.SaveScreen(shots + "/" + file + ".png", r);
  }

  template <typename T>
  T* Named(wxWindow* dialog, const char* name) {
    auto* w = dynamic_cast<T*>(wxWindow::FindWindowByName(name, dialog));
    EXPECT_NE(w, nullptr) << name;
    return w;
  }

  std::string shots;
};

TEST_F(DialogLayout, EveryDialogInThisLocale) {
  {
    FrameClockHost& host = frame->Host();
    auto* options = new KivoOption(frame, host);
    auto* book = Named<wxBookCtrlBase>(options, "ID_LISTBOOK1");
    Inspect(options, "options",
            {{"appearance", [&] { book->SetSelection(0); }}, {"system", [&] { book->SetSelection(1); }}});
    options->Destroy();
  }
  {
    FrameClockHost& host = frame->Host();
    auto* editor = new ModifyClockSkin(frame, host);
    Inspect(editor, "clock skin editor");
    editor->Destroy();
  }
  {
    auto* manager = new KivoRemindManager(frame, frame->Host());
    Inspect(manager, "reminder manager");
    manager->Destroy();
  }
  {
    auto* editor = new KivoSetRemind(frame, 0, frame->Host());
    auto* book = Named<wxBookCtrlBase>(editor, "ID_CHOICEBOOK_DATETYPE");
    auto* slider = Named<wxSlider>(editor, "ID_SLIDER_TASKTYPE");
    std::vector<View> views;
    for (int kind = 0; kind < 2; ++kind)
      for (size_t page = 0; page < book->GetPageCount(); ++page)
        views.push_back({book->GetPageText(page).utf8_string() + (kind ? " program" : " message"), [=] {
                           book->SetSelection(page);
                           slider->SetValue(kind);
                           editor->UpdateContentControls();
                         }});
    Inspect(editor, "reminder editor", views);
    editor->Destroy();
  }
  {
    auto* calendar = new KivoCalendarWindow(frame, frame->Host());
    Inspect(calendar, "calendar", {{"month"}, {"a day with reminders", [&] {
                                                 calendar->Select({2026, 12, 28});
                                               }}});
    calendar->Destroy();
  }
  {
    auto* about = new KivoAboutDialog(frame, wxID_ANY);
    Inspect(about, "about");
    about->Destroy();
  }
  {
    auto* preview = new KivoTipFrame(nullptr, "Default", true, wxID_ANY);
    KivoTipOption* editor = nullptr;
    for (wxWindow* child : preview->GetChildren())
      if (auto* d = dynamic_cast<KivoTipOption*>(child)) editor = d;
    ASSERT_NE(editor, nullptr);
    Inspect(editor, "tip skin editor");
    preview->Destroy();
  }
  Pump(50);
}

// Every text the toolkit shows inside a window (GTK's own stock buttons
// draw theirs from GTK's translations).
void CollectLabels(GtkWidget* widget, gpointer out) {
  if (GTK_IS_LABEL(widget))
    *static_cast<std::string*>(out) += std::string(gtk_label_get_text(GTK_LABEL(widget))) + "|";
  if (GTK_IS_CONTAINER(widget)) gtk_container_forall(GTK_CONTAINER(widget), CollectLabels, out);
}

std::string ShownTexts(wxWindow* w) {
  std::string texts;
  CollectLabels(w->GetHandle(), &texts);
  return texts;
}

TEST_F(DialogLayout, ToolkitTextsFollowTheLocale) {
  // The user's locale everywhere but in numbers, which files write with a
  // point.
  EXPECT_STREQ(std::setlocale(LC_NUMERIC, nullptr), "C");
  EXPECT_STREQ(std::setlocale(LC_MESSAGES, nullptr), "zh_CN.UTF-8");
  EXPECT_EQ(wxString::Format("%.1f", 0.5), "0.5");
  {
    FrameClockHost& host = frame->Host();
    auto* options = new KivoOption(frame, host);
    options->Show();
    Pump(50);
    EXPECT_NE(ShownTexts(options->FindWindow(wxID_OK)).find("确定"), std::string::npos);
    EXPECT_NE(ShownTexts(options->FindWindow(wxID_CANCEL)).find("取消"), std::string::npos);
    options->Destroy();
  }
  auto* editor = new KivoSetRemind(frame, 0, frame->Host());
  editor->Show();
  Pump(50);
  // The picker writes the date in the locale's order: 2026年12月15日.
  wxWindow* picker = Named<wxWindow>(editor, "ID_DATEPICKERCTRL1");
  wxString shown;
  for (wxWindow* part : picker->GetChildren())
    if (auto* combo = dynamic_cast<wxComboCtrl*>(part)) shown = combo->GetValue();
  EXPECT_TRUE(shown.StartsWith(wxString::Format("%d年", wxDateTime::Today().GetYear()))) << shown;

  // The program chooser lists every file (programs here have no ending of
  // their own) under a Chinese title and takes only a file that exists. It
  // is GTK's own dialog.
  bool seen = false;
  wxTimer poll;
  poll.Bind(wxEVT_TIMER, [&](wxTimerEvent&) {
    GList* windows = gtk_window_list_toplevels();
    for (GList* w = windows; w; w = w->next) {
      if (!GTK_IS_FILE_CHOOSER(w->data) || !gtk_widget_get_visible(GTK_WIDGET(w->data))) continue;
      poll.Stop();
      seen = true;
      GtkFileChooser* chooser = GTK_FILE_CHOOSER(w->data);
      GtkFileFilter* filter = gtk_file_chooser_get_filter(chooser);
      EXPECT_STREQ(filter ? gtk_file_filter_get_name(filter) : "", "所有文件");
      GSList* filters = gtk_file_chooser_list_filters(chooser);
      EXPECT_EQ(g_slist_length(filters), 1u);
      g_slist_free(filters);
      EXPECT_STREQ(gtk_window_get_title(GTK_WINDOW(w->data)), "选择程序");
      EXPECT_EQ(gtk_file_chooser_get_action(chooser), GTK_FILE_CHOOSER_ACTION_OPEN);
      gtk_dialog_response(GTK_DIALOG(w->data), GTK_RESPONSE_CANCEL);
      break;
    }
    g_list_free(windows);
  });
  poll.Start(20);
  wxCommandEvent click(wxEVT_BUTTON);
  wxWindow* browse = Named<wxWindow>(editor, "ID_BUTTON_BROWSE");
  click.SetEventObject(browse);
  click.SetId(browse->GetId());
  browse->ProcessWindowEvent(click);
  poll.Stop();
  EXPECT_TRUE(seen) << "no chooser opened";
  editor->Destroy();
  Pump(50);
}

// Runs the tests above in a fresh process per locale, with its standard error
// kept apart.
TEST(DialogLayoutLocales, EveryLocale) {
  if (std::getenv(kChildLocale)) GTEST_SKIP();
  const std::string self = std::filesystem::read_symlink("/proc/self/exe").string();
  for (const char* locale : kLocales) {
    SCOPED_TRACE(locale);
    TempDir dir;
    const std::string errPath = dir / "stderr";
    int status;
    {
      // The child inherits standard error as it is when it starts.
      const int saved = ::dup(2);
      const int file = ::open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
      ::dup2(file, 2);
      ::close(file);
      ::unsetenv("LC_ALL");
      ::unsetenv("LANGUAGE");
      ::unsetenv("LC_MESSAGES");
      // The toolkit's own texts are checked in one locale.
      const std::string filter =
          std::string("--gtest_filter=DialogLayout.*") +
          (std::string(locale) == "zh_CN.UTF-8" ? "" : ":-*.ToolkitTextsFollowTheLocale");
      ChildProcess child(self, {filter}, dir.path(), {{"LANG", locale}, {kChildLocale, locale}});
      ::dup2(saved, 2);
      ::close(saved);
      status = child.Wait(120000);
    }
    const std::string err = ReadFile(errPath);
    EXPECT_EQ(status, 0) << err;
    EXPECT_EQ(ToolkitComplaints(err), "");
  }
}

}  // namespace
