/*
 * Drives kivo::SkinEditModel over a real three-element skin on disk and checks what each edit does
 * to the skin, to the host and to the prompts. An edit changes the skin held by host->theme, the
 * host logs what was asked of the clock, and the prompts hand back choices set up beforehand.
 * Tests therefore select an element, clear the log, edit, and then compare the element, the exact
 * list of calls and the questions shown. The skin and settings files must exist before the host is
 * made.
 */
#include "core/skin_edit.h"
#include "core/theme_import.h"

#include "core/tests/recording_host.h"
#include "core/tests/scripted_prompts.h"
#include "core/tests/skin_compare.h"
#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <filesystem>
#include <functional>

using namespace kivo::test;
namespace fs = std::filesystem;

namespace {

using Calls = std::vector<std::string>;

// The picture is left blank because only its size matters: tests tell which file was loaded by its
// width. ASSERT_EQ returns from the function on failure, which is why this helper returns void.
void WritePng(const std::string& path, int width, int height) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
  ASSERT_EQ(cairo_surface_write_to_png(s, path.c_str()), CAIRO_STATUS_SUCCESS);
  cairo_surface_destroy(s);
}

// The elements differ in every field except the shown flag of A and B, so an edit that hits the
// wrong one is noticed. B has an alignment of 0.3, which lies between the slider's positions.
const char kSkin[] =
    "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" "
    "?>\n<ApplictionConfig><背景图片>bg.png</背景图片>"
    "<区域代码>chs</区域代码><显示条目>"
    "<A 显示=\"1\" 字体=\"Sans\" 字号=\"10\" 粗体=\"90\" 斜体=\"90\" 颜色=\"#112233\" 对齐=\"0.0\" X=\"1\" "
    "Y=\"2\">%H</A>"
    "<B 显示=\"1\" 字体=\"Serif\" 字号=\"20\" 粗体=\"92\" 斜体=\"93\" 颜色=\"#445566\" 对齐=\"0.3\" X=\"3\" "
    "Y=\"4\">%M</B>"
    "<C 显示=\"0\" 字体=\"Mono\" 字号=\"30\" 粗体=\"91\" 斜体=\"94\" 颜色=\"#778899\" 对齐=\"1.0\" X=\"5\" "
    "Y=\"6\">%S</C>"
    "</显示条目></ApplictionConfig>";

class SkinEditTest : public ::testing::Test {
 protected:
  // Order matters here: the host reads the settings and the theme while it is constructed, so the
  // files come first. The ApplyTheme entry from that construction is then dropped, so a test's log
  // starts empty.
  void SetUp() override {
    fs::create_directories(work / "Skin/T");
    WriteFile(work / "Skin/T/ClockSkin.xml", kSkin);
    WritePng(work / "Skin/T/bg.png", 40, 20);
    WriteFile(work / "KivoConfig.ini", "[界面]\n主题=T\n");
    host = std::make_unique<RecordingHost>();
    host->calls.clear();
    model = std::make_unique<kivo::SkinEditModel>(*host, prompts);
  }

  // This is the live list inside the theme, not a copy. References into it do not survive an edit
  // that adds or removes elements.
  std::vector<SkinElement>& Elements() { return host->theme.Skin().m_elements; }
  std::vector<wxString> Names() {
    std::vector<wxString> names;
    for (const SkinElement& e : Elements()) names.push_back(e.name);
    return names;
  }

  // work comes before cwd because cwd is initialised from its path. Members are destroyed in
  // reverse order, so the model goes before the host and prompts it was given.
  TempDir work;
  ScopedCwd cwd{work.path()};
  ScriptedPrompts prompts;
  std::unique_ptr<RecordingHost> host;
  std::unique_ptr<kivo::SkinEditModel> model;
};

}  // namespace

// Each row pairs an edit with a test of its effect, and the same table runs with no current
// element, with the middle one current, and after a deletion. A new edit only needs a new row,
// with a value that B does not have yet.
TEST_F(SkinEditTest, ItemEditsActOnTheCurrentElementOnlyAndNeverPastTheList) {
  prompts.font = SkinFont{"Chosen", 44, 92, 93};
  prompts.colour = kivo::Rgba{1, 2, 3, 255};
  const struct {
    const char* name;
    std::function<bool(kivo::SkinEditModel&)> edit;
    std::function<bool(const SkinElement&)> changed;
  } edits[] = {
      {"shown", [](auto& m) { return m.SetShown(false); }, [](const SkinElement& e) { return !e.shown; }},
      {"name", [](auto& m) { return m.SetName("Renamed") == kivo::SkinEditModel::Rename::Changed; },
       [](const SkinElement& e) { return e.name == "Renamed"; }},
      {"content", [](auto& m) { return m.SetContent("%Y"); },
       [](const SkinElement& e) { return e.content == "%Y"; }},
      {"font", [](auto& m) { return m.ChooseFont(); },
       [](const SkinElement& e) { return e.font.faceName == "Chosen" && e.font.pointSize == 44; }},
      {"colour", [](auto& m) { return m.ChooseColour(); },
       [](const SkinElement& e) {
         // The chooser returns alpha 255, yet 254 is stored, the same alpha that colours read from
         // a skin file get.
         return e.colour == kivo::Rgba{1, 2, 3, 254};
       }},
      {"alignment", [](auto& m) { return m.SetAlignmentPosition(1); },
       [](const SkinElement& e) { return e.align == 0.5; }},
      {"x", [](auto& m) { return m.SetX(77); }, [](const SkinElement& e) { return e.x == 77; }},
      {"y", [](auto& m) { return m.SetY(88); }, [](const SkinElement& e) { return e.y == 88; }},
  };
  const KivoSkin original = host->theme.Skin();
  // Compares only the elements still in the list, so a shortened list passes. The count of 3
  // checked after DeleteCurrent covers removal.
  const auto unchanged = [&] {
    if (Elements().size() > original.m_elements.size()) return false;
    for (size_t i = 0; i < Elements().size(); ++i)
      if (!SameElement(Elements()[i], original.m_elements[i])) return false;
    return true;
  };

  // Without a current element: before any selection, out-of-range
  // selections, after deselecting.
  for (const std::function<void()>& situation : std::initializer_list<std::function<void()>>{
           [] {}, [&] { model->Select(3); }, [&] { model->Select(-1); },
           [&] {
             // The earlier situations never had a current element, so this one selects a valid
             // index first to show that Deselect clears it.
             model->Select(0);
             model->Deselect();
           }}) {
    situation();
    EXPECT_FALSE(model->HasCurrent());
    for (const auto& row : edits) {
      SCOPED_TRACE(row.name);
      // The name row turns its Rename result into a bool, so here false means anything but
      // Changed.
      EXPECT_FALSE(row.edit(*model));
      EXPECT_TRUE(unchanged());
    }
    EXPECT_FALSE(model->DeleteCurrent());
    EXPECT_EQ(Elements().size(), 3u);
  }
  // One check after all four situations is enough, since nothing clears the log in between.
  EXPECT_TRUE(host->calls.empty());

  for (const auto& row : edits) {
    SCOPED_TRACE(row.name);
    // Restoring the whole skin keeps edits from piling up, so the neighbours at 0 and 2 can be
    // compared with the original in each round.
    host->theme.Skin() = original;
    host->calls.clear();
    model->Select(1);
    ASSERT_TRUE(row.edit(*model));
    EXPECT_TRUE(row.changed(Elements()[1]));
    EXPECT_TRUE(SameElement(Elements()[0], original.m_elements[0]));
    EXPECT_TRUE(SameElement(Elements()[2], original.m_elements[2]));
    EXPECT_EQ(host->calls, Calls{"Render"});
  }

  // Deleting the last element leaves nothing current: the edits that follow
  // cannot reach the index that was just removed.
  host->theme.Skin() = original;
  // Index 2 is the last of three. Once it is gone the list ends at 1, and a selection left at 2
  // would point past the end.
  model->Select(2);
  ASSERT_TRUE(model->DeleteCurrent());
  EXPECT_FALSE(model->HasCurrent());
  for (const auto& row : edits) EXPECT_FALSE(row.edit(*model)) << row.name;
  EXPECT_EQ(Names(), (std::vector<wxString>{"A", "B"}));
}

TEST_F(SkinEditTest, DeleteRemovesTheCurrentAndAddAppendsWithoutDrawing) {
  model->Select(1);
  ASSERT_TRUE(model->DeleteCurrent());
  EXPECT_EQ(Names(), (std::vector<wxString>{"A", "C"}));
  EXPECT_EQ(host->calls, Calls{"Render"});

  host->calls.clear();
  model->Select(0);
  // Two elements are left after the deletion, so the appended one gets index 2, while the
  // selection stays at 0.
  EXPECT_EQ(model->Add(), 2);
  EXPECT_TRUE(host->calls.empty()) << "a new element has nothing to draw";
  EXPECT_EQ(model->Current(), 0);
  const SkinElement& added = Elements()[2];
  // The first check ties the new element to the defaults of SkinElement, and the next ones pin
  // what those defaults are.
  EXPECT_TRUE(SameElement(added, SkinElement{}));
  EXPECT_EQ(added.name, wxS("新建"));
  EXPECT_EQ(added.colour, (kivo::Rgba{255, 255, 255, 254}));
  EXPECT_EQ(added.font.pointSize, 12);
}

// Only exactly 0.5 and exactly 1.0 map to positions 1 and 2. Everything else maps to 0 without
// rounding, so 0.99 shows as left-aligned.
TEST_F(SkinEditTest, AlignmentChangesOnlyThroughTheSlider) {
  const struct {
    double align;
    int position;
  } rows[] = {{0.0, 0}, {0.3, 0}, {0.5, 1}, {0.49, 0}, {1.0, 2}, {0.99, 0}, {-1.0, 0}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.align);
    EXPECT_EQ(kivo::AlignmentPosition(row.align), row.position);
  }
  EXPECT_EQ(kivo::AlignmentWord(0), wxS("左对齐"));
  EXPECT_EQ(kivo::AlignmentWord(1), wxS("居中"));
  EXPECT_EQ(kivo::AlignmentWord(2), wxS("右对齐"));
  EXPECT_TRUE(kivo::AlignmentWord(3).empty());
  EXPECT_TRUE(kivo::AlignmentWord(-1).empty());

  model->Select(1);  // B, align 0.3 in the file
  model->SetX(10);
  model->SetShown(true);
  EXPECT_DOUBLE_EQ(Elements()[1].align, 0.3) << "other edits keep an alignment the slider cannot show";
  // Starts at 2 because 0.3 already shows as position 0. By the time 0 is set, the value is that
  // of position 1, so each step is a real move.
  for (int position : {2, 1, 0}) {
    model->SetAlignmentPosition(position);
    EXPECT_DOUBLE_EQ(Elements()[1].align, kivo::AlignmentOfPosition(position));
  }
}

// The accepted rows come first, so the refused ones must all leave "a.b-c" in place, and that is
// the name expected in the saved file. A colon is refused although TinyXML itself can read it in a
// tag.
TEST_F(SkinEditTest, NamesThatCannotBeATagAreRefusedAndTheFileStaysLoadable) {
  const struct {
    const char* name;
    bool accepted;
  } rows[] = {
      {"时间", true}, {"Time_2", true}, {"_x", true},   {"a.b-c", true}, {"", false},   {"1abc", false},
      {"a b", false}, {"a<b", false},   {"a&b", false}, {"x:y", false},  {"-x", false}, {"a\"b", false},
  };
  model->Select(0);
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    const wxString before = Elements()[0].name;
    host->calls.clear();
    const auto result = model->SetName(wxString::FromUTF8(row.name));
    if (row.accepted) {
      EXPECT_EQ(result, kivo::SkinEditModel::Rename::Changed);
      EXPECT_EQ(Elements()[0].name, wxString::FromUTF8(row.name));
      EXPECT_EQ(host->calls, Calls{"Render"});
    } else {
      EXPECT_EQ(result, kivo::SkinEditModel::Rename::Refused);
      EXPECT_EQ(Elements()[0].name, before);
      EXPECT_TRUE(host->calls.empty());
    }
  }
  EXPECT_EQ(
      kivo::InvalidNameMessage("a b"),
      wxS("抱歉，名称“a b”不能使用。\n名称须以字母、汉字或下划线开头，只能包含字母、汉字、数字、下划线（_）、"
          "连字符（-）和点（.），不能有空格或其他符号。"));

  // Loading into a fresh KivoSkin makes the result come from the file alone. Finding C at index 2
  // shows that the elements after the renamed one were read too.
  ASSERT_TRUE(host->theme.Skin().Save());
  KivoSkin back;
  back.Load("T");
  ASSERT_EQ(back.m_elements.size(), 3u);
  EXPECT_EQ(back.m_elements[0].name, wxS("a.b-c"));
  EXPECT_EQ(back.m_elements[2].name, "C");
}

// The fixture's prompts have no font or colour set, so both choosers act as cancelled but still
// record the value they were opened with.
TEST_F(SkinEditTest, ChoosersStartFromTheElementAndCancellingChangesNothing) {
  model->Select(1);
  EXPECT_FALSE(model->ChooseFont());
  EXPECT_FALSE(model->ChooseColour());
  ASSERT_TRUE(prompts.fontStart && prompts.colourStart);
  EXPECT_EQ(prompts.fontStart->faceName, "Serif");
  EXPECT_EQ(prompts.fontStart->pointSize, 20);
  EXPECT_EQ(prompts.fontStart->style, 93);
  EXPECT_EQ(*prompts.colourStart, (kivo::Rgba{0x44, 0x55, 0x66, 254}));
  EXPECT_TRUE(host->calls.empty());
}

// The host logs the region code it finds in the skin when ApplyRegion is called, so this entry
// also proves that the code was stored before the request.
TEST_F(SkinEditTest, RegionCodeIsAnyTextAppliedThenDrawn) {
  model->SetRegion("xx-nonsense");
  EXPECT_EQ(host->theme.Skin().m_regionCode, "xx-nonsense");
  EXPECT_EQ(host->calls, (Calls{"ApplyRegion:xx-nonsense", "Render"}));
}

// A file inside the theme folder, or copied into it, is stored by its bare name; one used where it
// lies is stored by its full path. Every picture has its own width, so the theme's width tells
// which one was loaded.
TEST_F(SkinEditTest, BackgroundIsTakenFromTheThemeFolderCopiedOrUsedWhereItIs) {
  TempDir elsewhere;
  WritePng(elsewhere / "far.png", 30, 10);
  WritePng(elsewhere / "Mixed.PnG", 12, 8);
  WritePng(work / "Skin/T/near.PNG", 25, 5);
  WriteFile(elsewhere / "photo.jpg", "jpeg");
  // A folder that is not empty cannot be overwritten or replaced by a file, and this holds
  // whatever rights the test runs with.
  fs::create_directories(work / "Skin/T/blocked.png/inside");  // a copy there must fail
  WritePng(elsewhere / "blocked.png", 9, 9);
  const wxString folder = wxString::FromUTF8(work.path()) + "/Skin/T/";
  const wxString far = wxString::FromUTF8(elsewhere / "far.png");

  const struct {
    const char* name;
    std::optional<wxString> chosen;
    std::deque<bool> answers;
    bool changed;
    wxString stored;
    int width;  // of the clock's picture afterwards
    size_t questions;
    std::vector<wxString> messages;
  } rows[] = {
      {"cancelled", std::nullopt, {}, false, "bg.png", 40, 0, {}},
      {"not a PNG",
       wxString::FromUTF8(elsewhere / "photo.jpg"),
       {},
       false,
       "bg.png",
       40,
       0,
       {wxS("抱歉，暂时只支持PNG格式的图片。")}},
      {"in the theme folder", folder + "near.PNG", {}, true, "near.PNG", 25, 0, {}},
      {"elsewhere, not copied", far, {false}, true, far, 30, 1, {}},
      {"elsewhere, copied",
       wxString::FromUTF8(elsewhere / "Mixed.PnG"),
       {true},
       true,
       "Mixed.PnG",
       12,
       1,
       {}},
      {"copy failed",
       wxString::FromUTF8(elsewhere / "blocked.png"),
       {true},
       true,
       wxString::FromUTF8(elsewhere / "blocked.png"),
       9,
       1,
       {wxS("复制文件失败！我只好放弃复制文件。")}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Back to the 40-wide picture before each row, or a row that changes nothing would see the
    // width left by the row before.
    host->theme.Skin().m_backgroundName = "bg.png";
    host->theme.LoadBackground();
    host->calls.clear();
    // Assigning to the same object empties its records and answers while the model goes on using
    // it.
    prompts = ScriptedPrompts();
    prompts.file = row.chosen;
    prompts.answers = row.answers;

    EXPECT_EQ(model->BrowseBackground(), row.changed);
    EXPECT_EQ(host->theme.Skin().m_backgroundName, row.stored);
    EXPECT_EQ(host->theme.Width(), row.width);
    // A failed copy still counts as a change and draws, because the picture is then used from
    // where it lies.
    EXPECT_EQ(host->calls, row.changed ? Calls{"Render"} : Calls{});
    ASSERT_EQ(prompts.fileRequests.size(), 1u);
    EXPECT_EQ(prompts.fileRequests[0].text, "选择背景图片");
    EXPECT_EQ(prompts.fileRequests[0].caption, "PNG 图片(*.png)|*.png");
    ASSERT_EQ(prompts.questions.size(), row.questions);
    if (row.questions) {
      EXPECT_EQ(prompts.questions[0].text, wxS("是否将其图片复制到主题文件夹中？\n该主题文件夹位于：\n") +
                                               folder + wxS("\n提示这将会覆盖同名文件。"));
      EXPECT_EQ(prompts.questions[0].caption, wxS("提示："));
      EXPECT_NE(prompts.questions[0].text.Find(folder), wxNOT_FOUND);
    }
    std::vector<wxString> messages;
    for (const auto& m : prompts.messages) {
      messages.push_back(m.text);
      EXPECT_TRUE(m.caption.empty()) << "the toolkit's default caption";
    }
    EXPECT_EQ(messages, row.messages);
  }
  // The copy keeps the spelling of its source name and must match it byte for byte.
  EXPECT_EQ(ReadFile(work / "Skin/T/Mixed.PnG"), ReadFile(elsewhere / "Mixed.PnG"));

  // Copying a file of the theme folder onto itself by another spelling of
  // its path keeps it whole.
  prompts = ScriptedPrompts();
  // A comparison of path texts would take these for two files. Opening the target for writing
  // would then empty the source before it was read, so both the bytes and the loaded width of 25
  // are checked.
  const std::string before = ReadFile(work / "Skin/T/near.PNG");
  prompts.file = folder + "./near.PNG";
  prompts.answers = {true};
  EXPECT_TRUE(model->BrowseBackground());
  EXPECT_EQ(ReadFile(work / "Skin/T/near.PNG"), before);
  EXPECT_EQ(host->theme.Width(), 25);
}
