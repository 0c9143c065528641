// The clock-skin editor opened from the options dialog on the running
// clock: every edit shows on the desktop clock, OK keeps the skin, anything
// else brings back the file's.

#include "clock/tests/options_fixture.h"
#include "core/region.h"
#include "core/tests/skin_compare.h"

#include <wx/tooltip.h>

#include <cairo.h>

#include <clocale>
#include <filesystem>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

// The picture is a single opaque colour, so only its size matters to a caller. The assertion is
// fatal only to this helper: it returns from here, and the calling test runs on.
void WritePng(const std::string& path, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  cairo_t* cr = cairo_create(s);
  cairo_set_source_rgba(cr, 0.1, 0.2, 0.3, 1);
  cairo_paint(cr);
  cairo_destroy(cr);
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

// Reads the theme from disk into a skin of its own, separate from the one the running clock holds.
// Comparing the two tells saved state from state that is only in memory.
KivoSkin FromFile(const wxString& theme) {
  KivoSkin s;
  s.Load(theme);
  return s;
}

class SkinEditor : public OptionsFixture {};

}  // namespace

// Walks one element through each kind of edit and checks the live skin or a picture of the clock
// after each. The reference skin is read before the editor opens, so it can't pick up any edit.
TEST_F(SkinEditor, EditsShowOnTheDesktopClockAndCancelBringsBackTheFile) {
  StartClock("[界面]\n主题=Default\n");
  KivoClockFrame& f = *frame;
  const KivoSkin file = FromFile("Default");
  ASSERT_EQ(file.m_elements.size(), 3u);
  // The answers for the colour and font choices are set up front; the clicks on the colour and
  // font buttons further down use them.
  prompts.colour = kivo::Rgba{255, 0, 0, 255};
  prompts.font = SkinFont{"", 40, 92, 90};

  WithEditor(
      [&](ModifyClockSkin& d) {
        EXPECT_EQ(d.GetTitle(), wxS("修改时钟主题"));
        EditorControls c(&d);
        ASSERT_NE(c.list, nullptr);
        EXPECT_EQ(c.list->GetColumnCount(), 2);
        wxListItem column;
        column.SetMask(wxLIST_MASK_TEXT);
        c.list->GetColumn(1, column);
        EXPECT_EQ(column.GetText(), wxS("名称"));
        EXPECT_EQ(Column(c.list, 0), (std::vector<wxString>{"0", "1", "2"}));
        EXPECT_EQ(Column(c.list, 1), (std::vector<wxString>{"Time", "Date", "Week"}));
        EXPECT_EQ(c.background->GetValue(), "bg.png");
        EXPECT_EQ(c.region->GetValue(), "chs");
        ASSERT_NE(c.region->GetToolTip(), nullptr);
        EXPECT_EQ(c.region->GetToolTip()->GetTip(),
                  wxS("chs:中文(简体)\ncht:中文(繁体)\nja:日语\nus:英语(美式)\neng:英语(英式)"));
        EXPECT_TRUE(c.ItemsEnabled(false)) << "nothing to edit before a row is chosen";
        EXPECT_TRUE(c.show->GetValue());

        SelectRow(c.list, 0);
        ASSERT_TRUE(c.ItemsEnabled(true));
        EXPECT_EQ(c.name->GetValue(), "Time");
        EXPECT_EQ(c.content->GetValue(), "%H:%M:%S");
        EXPECT_EQ(c.x->GetValue(), 160);
        EXPECT_EQ(c.y->GetValue(), 12);
        EXPECT_EQ(c.align->GetValue(), 1);
        EXPECT_EQ(c.alignText->GetValue(), wxS("居中"));

        // Without any pure red at the start, every red pixel counted later must come from the
        // recoloured element.
        const Shot before = TakeShot(&f);
        EXPECT_EQ(before.CountNear(255, 0, 0), 0);
        Click(c.colour);
        // The choice has alpha 255 but the skin is expected to hold 254. The saved date colour in
        // the next test shows the same step.
        EXPECT_EQ(f.Host().Theme().Skin().m_elements[0].colour, (kivo::Rgba{255, 0, 0, 254}));
        const Shot red = TakeShot(&f);
        EXPECT_GT(red.CountNear(255, 0, 0), 100) << "the time is drawn red on the desktop";

        // This relies on the element already being red: larger glyphs cover more pixels, so the
        // red count has to rise.
        Click(c.font);
        const Shot big = TakeShot(&f);
        EXPECT_GT(big.CountNear(255, 0, 0), red.CountNear(255, 0, 0)) << "a larger font";

        Spin(c.x, 40);
        Spin(c.y, 30);
        // Moving the text may leave the red count as it was, so the whole pictures are compared
        // instead.
        EXPECT_FALSE(TakeShot(&f) == big);
        Tick(c.show, false);
        EXPECT_EQ(TakeShot(&f).CountNear(255, 0, 0), 0) << "a hidden element is not drawn";
        Tick(c.show, true);
        Enter(c.content, "%%");
        // The skin keeps the format as typed, with both percent signs, rather than the text it
        // would produce.
        EXPECT_EQ(f.Host().Theme().Skin().m_elements[0].content, "%%");
        Click(d.FindWindow(wxID_CANCEL));
      },
      wxID_CANCEL,
      [&] {
        EXPECT_TRUE(SameElements(f.Host().Theme().Skin().m_elements, file.m_elements))
            << "the file's skin is back";
        EXPECT_EQ(TakeShot(&f).CountNear(255, 0, 0), 0) << "and shows at once, not at a later tick";
      });
}

// Edits an existing element and a newly added one, then reads the theme from disk to show that OK
// saved both. The live skin must match that file, and so must the skin of a restarted clock.
TEST_F(SkinEditor, OkKeepsTheEditsAndTheFileLoadsBackTheSame) {
  StartClock("[界面]\n主题=Default\n");
  KivoClockFrame& f = *frame;
  prompts.font = SkinFont{"DejaVu Sans", 20, 92, 93};
  prompts.colour = kivo::Rgba{0x12, 0xAB, 0xEF, 255};
  WithEditor(
      [&](ModifyClockSkin& d) {
        EditorControls c(&d);
        SelectRow(c.list, 1);
        Enter(c.name, wxS("日期"));
        EXPECT_EQ(Column(c.list, 1)[1], wxS("日期"));
        Enter(c.content, wxS("%Y-%m-%d 周"));
        Click(c.font);
        Click(c.colour);
        Spin(c.x, 100);
        Spin(c.y, 30);
        // The slider has three positions for alignments 0, 0.5 and 1. Position 2 is right-aligned
        // and is found in the file as 1.0.
        Slide(c.align, 2, wxEVT_SCROLL_THUMBRELEASE);
        EXPECT_EQ(c.alignText->GetValue(), wxS("右对齐"));

        Click(c.add);
        EXPECT_EQ(Column(c.list, 0), (std::vector<wxString>{"0", "1", "2", "3"}));
        EXPECT_EQ(Column(c.list, 1)[3], wxS("新建"));
        // Edits go to the selected row, so the new element is chosen before its content is
        // entered; otherwise the text would be meant for the date.
        SelectRow(c.list, 3);
        Enter(c.content, "%S");
        Enter(c.region, "us");
        Click(d.FindWindow(wxID_OK));
      },
      wxID_OK);
  const KivoSkin file = FromFile("Default");
  EXPECT_EQ(file.m_regionCode, "us");
  ASSERT_EQ(file.m_elements.size(), 4u);
  EXPECT_TRUE(SameElements(file.m_elements, f.Host().Theme().Skin().m_elements));
  const SkinElement& date = file.m_elements[1];
  EXPECT_EQ(date.name, wxS("日期"));
  EXPECT_EQ(date.content, wxS("%Y-%m-%d 周"));
  EXPECT_EQ(date.font.faceName, "DejaVu Sans");
  EXPECT_EQ(date.font.pointSize, 20);
  EXPECT_EQ(date.font.weight, 92);
  EXPECT_EQ(date.font.style, 93);
  EXPECT_EQ(date.colour, (kivo::Rgba{0x12, 0xAB, 0xEF, 254}));
  EXPECT_EQ(date.x, 100);
  EXPECT_EQ(date.y, 30);
  EXPECT_EQ(date.align, 1.0);

  // After a restart the clock shows the saved skin.
  frame->Destroy();
  // Destroy on a top-level window defers the deletion to the event loop. The pointer is dropped at
  // once, and the pumping gives the old frame time to go before a second one starts.
  frame = nullptr;
  Pump(50);
  StartClock();
  EXPECT_TRUE(SameElements(frame->Host().Theme().Skin().m_elements, file.m_elements));
}

TEST_F(SkinEditor, AnAlignmentTheSliderCannotShowStaysUntilTheThumbIsReleased) {
  std::string xml = ReadFile(work / "Skin/Default/ClockSkin.xml");
  xml.replace(xml.find("对齐=\"0.5\""), 13, "对齐=\"0.3\"");
  WriteFile(work / "Skin/Default/ClockSkin.xml", xml);
  // The file is changed before the start because the clock takes its skin from it. The assertion
  // below stops the test if 0.3 did not reach the first element.
  StartClock();
  KivoClockFrame& f = *frame;
  ASSERT_EQ(f.Host().Theme().Skin().m_elements[0].align, 0.3);
  WithEditor(
      [&](ModifyClockSkin& d) {
        EditorControls c(&d);
        SelectRow(c.list, 0);
        // 0.3 lies between the slider's values 0 and 0.5. The control shows position 0 while the
        // skin still holds 0.3, so the slider's position can't be taken for the stored value.
        EXPECT_EQ(c.align->GetValue(), 0);
        EXPECT_EQ(c.alignText->GetValue(), wxS("左对齐"));
        // An edit to another field must not write the slider's 0 back over the 0.3.
        Spin(c.x, 150);
        EXPECT_EQ(f.Host().Theme().Skin().m_elements[0].align, 0.3) << "other edits keep it";
        // The same position is sent twice: the tracking event leaves the skin alone, and only the
        // release stores 0.5.
        Slide(c.align, 1, wxEVT_SCROLL_THUMBTRACK);
        EXPECT_EQ(f.Host().Theme().Skin().m_elements[0].align, 0.3) << "still dragging";
        Slide(c.align, 1, wxEVT_SCROLL_THUMBRELEASE);
        EXPECT_EQ(f.Host().Theme().Skin().m_elements[0].align, 0.5);
        EXPECT_EQ(c.alignText->GetValue(), wxS("居中"));
        Click(d.FindWindow(wxID_OK));
      },
      wxID_OK);
  EXPECT_EQ(FromFile("Default").m_elements[0].align, 0.5);
}

TEST_F(SkinEditor, DeletingRenumbersTheRowsAndNeverLeavesAnElementToEditPastTheList) {
  StartClock();
  KivoClockFrame& f = *frame;
  // These differ from what the elements hold, so a font or colour click that got through after the
  // deletion would show up in the comparison.
  prompts.font = SkinFont{"", 50, 90, 90};
  prompts.colour = kivo::Rgba{1, 2, 3, 255};
  WithEditor([&](ModifyClockSkin& d) {
    EditorControls c(&d);
    SelectRow(c.list, 1);
    const Shot before = TakeShot(&f);
    Click(c.remove);
    // Week had number 2 and moves up to 1, so the numbers stay equal to the positions in the list.
    EXPECT_EQ(Column(c.list, 0), (std::vector<wxString>{"0", "1"}));
    EXPECT_EQ(Column(c.list, 1), (std::vector<wxString>{"Time", "Week"}));
    EXPECT_FALSE(TakeShot(&f) == before) << "the deleted element left the clock";
    EXPECT_TRUE(c.ItemsEnabled(false));

    // The last element.
    SelectRow(c.list, 1);
    ASSERT_TRUE(c.ItemsEnabled(true));
    // Row 1 is the last of two. Once it is gone, index 1 equals the new size, so an editor still
    // holding that index would reach past the end.
    Click(c.remove);
    EXPECT_EQ(Column(c.list, 0), std::vector<wxString>{"0"});
    EXPECT_TRUE(c.ItemsEnabled(false));
    ASSERT_EQ(f.Host().Theme().Skin().m_elements.size(), 1u);
    // A copy, not a reference, so it keeps the old values whatever the following edits do to the
    // list.
    const SkinElement kept = f.Host().Theme().Skin().m_elements[0];

    // Whatever still reaches the item controls changes nothing.
    Enter(c.name, "Other");
    Enter(c.content, "x");
    Tick(c.show, false);
    Spin(c.x, 999);
    Spin(c.y, 999);
    Slide(c.align, 2, wxEVT_SCROLL_THUMBRELEASE);
    Click(c.font);
    Click(c.colour);
    Click(c.remove);
    Pump(50);
    ASSERT_EQ(f.Host().Theme().Skin().m_elements.size(), 1u);
    EXPECT_TRUE(SameElements(f.Host().Theme().Skin().m_elements, {kept}));
    EXPECT_TRUE(prompts.messages.empty());

    // A new row's "ID" is the count before the add.
    Click(c.add);
    EXPECT_EQ(Column(c.list, 0), (std::vector<wxString>{"0", "1"}));
    EXPECT_EQ(Column(c.list, 1), (std::vector<wxString>{"Time", wxS("新建")}));
  });
}

TEST_F(SkinEditor, ANameThatCannotBeATagIsRefusedAndTheOldOneComesBack) {
  StartClock();
  KivoClockFrame& f = *frame;
  WithEditor(
      [&](ModifyClockSkin& d) {
        EditorControls c(&d);
        SelectRow(c.list, 2);
        // One case for each reason to refuse: a space inside, a leading digit, no text at all, and
        // markup characters. The list of messages is emptied each time so that the first entry
        // belongs to the current name.
        for (const char* bad : {"a b", "1st", "", "x<y>"}) {
          SCOPED_TRACE(bad);
          prompts.messages.clear();
          Enter(c.name, wxString::FromUTF8(bad));
          EXPECT_EQ(c.name->GetValue(), "Week");
          EXPECT_EQ(Column(c.list, 1)[2], "Week");
          EXPECT_EQ(f.Host().Theme().Skin().m_elements[2].name, "Week");
          // The old name is expected back as soon as the entry is made, but the message may need
          // the event loop to run, so it is waited for.
          ASSERT_TRUE(PumpUntil([&] { return !prompts.messages.empty(); }, 2000));
          EXPECT_EQ(
              prompts.messages[0].text,
              wxS("抱歉，名称“") + wxString::FromUTF8(bad) +
                  wxS("”不能使用。\n名称须以字母、汉字或下划线开头，只能包含字母、汉字、数字、下划线（_）、"
                      "连字符（-）和点（.），不能有空格或其他符号。"));
          EXPECT_EQ(prompts.messages[0].caption, wxS("提示："));
        }
        prompts.messages.clear();
        Enter(c.name, wxS("星期"));
        EXPECT_EQ(Column(c.list, 1)[2], wxS("星期"));
        // Checking for no message straight away would prove little, since one may arrive late; the
        // loop runs for a while first.
        Pump(50);
        EXPECT_TRUE(prompts.messages.empty());
        Click(d.FindWindow(wxID_OK));
      },
      wxID_OK);
  EXPECT_EQ(FromFile("Default").m_elements[2].name, wxS("星期"));
}

TEST_F(SkinEditor, BackgroundAndRegionCodeTakeEffectAtOnce) {
  TempDir elsewhere;
  // The picture lies outside the theme's folder, and its odd size makes it easy to recognise when
  // the clock takes its dimensions from it.
  WritePng(elsewhere / "wide.png", 123, 45);
  StartClock();
  KivoClockFrame& f = *frame;
  // A null argument only queries the locale. The result is copied into a string because a later
  // setlocale call may overwrite the returned buffer.
  const std::string timeLocale = std::setlocale(LC_TIME, nullptr);
  WithEditor([&](ModifyClockSkin& d) {
    EditorControls c(&d);
    prompts.file = wxString::FromUTF8(elsewhere / "wide.png");
    // With the answer no, the skin refers to the picture by its full path. With yes, further down,
    // the file is copied into the theme's folder and only its name is kept.
    prompts.answers = {false};
    Click(c.browse);
    EXPECT_EQ(c.background->GetValue(), wxString::FromUTF8(elsewhere / "wide.png"));
    EXPECT_EQ(TakeShot(&f).width, 123);
    EXPECT_EQ(TakeShot(&f).height, 45);

    prompts.answers = {true};
    Click(c.browse);
    EXPECT_EQ(c.background->GetValue(), "wide.png");
    EXPECT_EQ(ReadFile(work / "Skin/Default/wide.png"), ReadFile(elsewhere / "wide.png"));

    Enter(c.region, "us");
    EXPECT_EQ(f.Host().Theme().Skin().m_regionCode, "us");
    // The check runs only if the region maps to this locale and the process locale really changed.
    // On a system where it can't be set, or where it was already active, nothing is asserted.
    if (kivo::LocaleForRegion("us") == "en_US.UTF-8" && std::setlocale(LC_TIME, nullptr) != timeLocale) {
      EXPECT_STREQ(std::setlocale(LC_TIME, nullptr), "en_US.UTF-8");
    }
  });
  // Leaving without OK restores the skin in memory, but the picture copied to disk is not removed.
  EXPECT_EQ(f.Host().Theme().Skin().m_backgroundName, "bg.png");
  EXPECT_EQ(f.Host().Theme().Skin().m_regionCode, "chs");
  EXPECT_TRUE(FileExists(work / "Skin/Default/wide.png")) << "a copied picture stays";
}
