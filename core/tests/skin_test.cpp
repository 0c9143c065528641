/*
 * Checks how a clock skin is read from and written to Skin/<theme>/ClockSkin.xml, and what happens
 * when the file is damaged, oversized or nested too deeply. The SkinTest cases write a file in a
 * temporary working folder and load it by theme name, often into a skin that already holds
 * something, to see what is kept. The later cases call kivo::skinxml directly: ElementDepth
 * measures a text without building a tree, and ParseText gives null for a text it refuses.
 * RunWithStack puts those calls on a small stack, where recursion that is too deep would crash.
 */
#include "core/skin.h"
#include "core/skin_xml.h"
#include "core/stack_thread.h"

#include "tests/support/test_support.h"

#include <gtest/gtest.h>

#include <pthread.h>
#include <sys/stat.h>
#include <algorithm>
#include <filesystem>
#include <stdexcept>

using namespace kivo::test;

namespace {

// Serves both as input and as the expected start of a saved file, so it has to match the output of
// Save to the byte, including the blank before the closing mark.
const char kHeader[] = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\" ?>\n";

class SkinTest : public ::testing::Test {
 protected:
  void SetUp() override { std::filesystem::create_directories(dir / "Skin/T"); }
  // Overwrites the file of that theme, so a loop can feed one theme name a series of bodies.
  void WriteSkin(const std::string& body, const std::string& theme = "T") {
    std::filesystem::create_directories(dir / ("Skin/" + theme));
    WriteFile(dir / ("Skin/" + theme + "/ClockSkin.xml"), body);
  }
  // The elements text goes in unescaped, which lets a test place broken bytes or deep nesting
  // there. Root and list already take two levels, so an element here sits at level three.
  static std::string Skin(const std::string& elements, const std::string& bg = "bg.png") {
    return std::string(kHeader) + "<ApplictionConfig><背景图片>" + bg +
           "</背景图片><区域代码>chs</区域代码><显示条目>" + elements + "</显示条目></ApplictionConfig>";
  }

  TempDir dir;
  ScopedCwd cwd{dir.path()};
};

}  // namespace

// An alignment of 0.33 is read in full, although saving keeps only one decimal. Colour text has no
// alpha, and 254 is what a read colour gets.
TEST_F(SkinTest, ReadsEveryFieldOfAnElement) {
  WriteSkin(
      Skin("<Time 显示=\"1\" 字体=\"Noto Sans\" 字号=\"24\" 粗体=\"92\" 斜体=\"93\" 颜色=\"#ff0000\" "
           "对齐=\"0.33\" X=\"100\" Y=\"20\">%H:%M</Time>"));
  KivoSkin s;
  ASSERT_TRUE(s.Load("T"));
  EXPECT_EQ(s.m_theme, "T");
  EXPECT_EQ(s.m_backgroundName, "bg.png");
  EXPECT_EQ(s.m_regionCode, "chs");
  ASSERT_EQ(s.m_elements.size(), 1u);
  const SkinElement& e = s.m_elements[0];
  EXPECT_EQ(e.name, "Time");
  EXPECT_TRUE(e.shown);
  EXPECT_EQ(e.font.faceName, "Noto Sans");
  EXPECT_EQ(e.font.pointSize, 24);
  EXPECT_EQ(e.font.weight, 92);
  EXPECT_EQ(e.font.style, 93);
  EXPECT_EQ(e.colour, (kivo::Rgba{255, 0, 0, 254}));
  EXPECT_DOUBLE_EQ(e.align, 0.33);
  EXPECT_EQ(e.x, 100);
  EXPECT_EQ(e.y, 20);
  EXPECT_EQ(e.content, "%H:%M");
}

// A missing or unreadable colour takes that of the element before it: B sets red and C inherits
// it, D sets 0, 128, 255, and both E with its five digits and the last A keep that. Only the text
// "1" means shown. Two elements may share a name, and both are kept in file order.
TEST_F(SkinTest, ShownOnlyForOneAndColoursCarryOver) {
  WriteSkin(
      Skin("<A 显示=\"true\"/><B 显示=\"1\" 颜色=\"red\"/><C 显示=\"2\"/><D 颜色=\"rgb(0, 128, 255)\"/>"
           "<E 颜色=\"#12345\"/><A/>"));
  KivoSkin s;
  s.Load("T");
  ASSERT_EQ(s.m_elements.size(), 6u);
  const struct {
    const char* name;
    bool shown;
    kivo::Rgba colour;
  } expected[] = {
      {"A", false, {0, 0, 0, 254}},     {"B", true, {255, 0, 0, 254}},    {"C", false, {255, 0, 0, 254}},
      {"D", false, {0, 128, 255, 254}}, {"E", false, {0, 128, 255, 254}}, {"A", false, {0, 128, 255, 254}},
  };
  for (size_t i = 0; i < 6; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(s.m_elements[i].name, expected[i].name);
    EXPECT_EQ(s.m_elements[i].shown, expected[i].shown);
    EXPECT_EQ(s.m_elements[i].colour, expected[i].colour);
    EXPECT_EQ(s.m_elements[i].font.pointSize, 0) << "missing numbers read as 0";
  }
}

// Loading always takes on the new theme name, even when the content is refused and the old
// background and elements stay. The first case is well-formed XML that fails only because its root
// name is not the spelling the format uses.
TEST_F(SkinTest, BrokenFilesKeepThePreviousSkin) {
  WriteSkin(Skin("<Time 显示=\"1\">%H</Time>"));
  KivoSkin s;
  s.Load("T");
  const std::string cases[] = {
      std::string(kHeader) + "<ApplicationConfig><背景图片>x.png</背景图片></ApplicationConfig>",
      "",
      "<ApplictionConfig><背景图片>x.png",
      "\x89PNG\r\n\x1a\n garbage",
  };
  for (const auto& body : cases) {
    SCOPED_TRACE(body.substr(0, 30));
    WriteSkin(body, "U");
    s.Load("U");
    EXPECT_EQ(s.m_theme, "U");
    EXPECT_EQ(s.m_backgroundName, "bg.png");
    ASSERT_EQ(s.m_elements.size(), 1u);
  }
  s.Load("NoSuchTheme");
  EXPECT_EQ(s.m_elements.size(), 1u);
  // A root without an element list empties the list; absent names keep theirs.
  WriteSkin(std::string(kHeader) + "<ApplictionConfig/>", "V");
  s.Load("V");
  EXPECT_TRUE(s.m_elements.empty());
  EXPECT_EQ(s.m_backgroundName, "bg.png");
  EXPECT_EQ(s.m_regionCode, "chs");
}

// Numbers outside the int range stop at its ends: 99999999999 becomes 2147483647, and -2147483649
// becomes the lowest int. An alignment of "nan" becomes 0, so no later sum meets a value that is
// not a number.
TEST_F(SkinTest, HostileContentLoadsWithoutHarm) {
  const std::string huge(1 << 20, 'x');
  WriteSkin(Skin("<Big 显示=\"1\" 字号=\"99999999999\" X=\"-2147483649\" 对齐=\"nan\">" + huge +
                 "</Big><Bad 显示=\"1\">\xFF\xFE%H\xC3</Bad>"));
  KivoSkin s;
  s.Load("T");
  ASSERT_EQ(s.m_elements.size(), 2u);
  EXPECT_EQ(s.m_elements[0].content.length(), huge.size());
  EXPECT_EQ(s.m_elements[0].font.pointSize, 2147483647);
  // Written as a difference because 2147483648 does not fit an int, so negating it would give a
  // wider type.
  EXPECT_EQ(s.m_elements[0].x, -2147483647 - 1);
  EXPECT_EQ(s.m_elements[0].align, 0.0);
  // The bytes around %H are not valid UTF-8. Only the readable part is required to survive, and
  // what becomes of the rest is left open.
  EXPECT_TRUE(s.m_elements[1].content.Contains("%H"));
}

// The whole file is compared as text, so indentation, attribute order and number format are part
// of the contract. An empty content is written as a start and end tag pair, and alpha is not
// written at all.
TEST_F(SkinTest, SaveWritesTheFileFormatAndLoadsBackTheSame) {
  KivoSkin s;
  s.m_theme = "T";
  s.m_backgroundName = "face.png";
  s.m_regionCode = "eng";
  SkinElement a;
  a.name = "Time";
  a.font = {"Noto Sans CJK SC", 24, 92, 90};
  a.colour = {0xab, 0xcd, 0xef, 254};
  a.align = 0.33;
  a.x = 100;
  a.y = 20;
  a.content = "%H:%M";
  SkinElement b;  // a new element's defaults, with an empty text
  b.shown = false;
  s.m_elements = {a, b};
  ASSERT_TRUE(s.Save());
  EXPECT_EQ(ReadFile(dir / "Skin/T/ClockSkin.xml"),
            std::string(kHeader) +
                "<ApplictionConfig>\n"
                "    <背景图片>face.png</背景图片>\n"
                "    <区域代码>eng</区域代码>\n"
                "    <显示条目>\n"
                "        <Time 显示=\"1\" 字体=\"Noto Sans CJK SC\" 字号=\"24\" 粗体=\"92\" 斜体=\"90\" "
                "颜色=\"#ABCDEF\" "
                "对齐=\"0.3\" X=\"100\" Y=\"20\">%H:%M</Time>\n"
                "        <新建 显示=\"0\" 字体=\"\" 字号=\"12\" 粗体=\"90\" 斜体=\"90\" 颜色=\"#FFFFFF\" "
                "对齐=\"0.0\" "
                "X=\"0\" Y=\"0\"></新建>\n"
                "    </显示条目>\n"
                "</ApplictionConfig>\n");
  KivoSkin back;
  back.Load("T");
  ASSERT_EQ(back.m_elements.size(), 2u);
  // Saving rounded 0.33 to one decimal, so the value that comes back is 0.3.
  EXPECT_DOUBLE_EQ(back.m_elements[0].align, 0.3);
  EXPECT_EQ(back.m_elements[0].colour, a.colour);
  EXPECT_EQ(back.m_elements[0].font.faceName, a.font.faceName);
  EXPECT_EQ(back.m_elements[1].name, wxS("新建"));
  EXPECT_TRUE(back.m_elements[1].content.empty());
  EXPECT_FALSE(back.m_elements[1].shown);
}

// Characters that a tag name cannot hold each become an underscore, so a<b>&"c turns into a_b___c.
// A name with a bad first character gets one put in front, as in _9lives, and an empty name
// becomes a single underscore.
TEST_F(SkinTest, InvalidElementNamesAreWrittenSoTheWholeFileLoads) {
  const struct {
    const char* name;
    const char* written;
  } cases[] = {
      {"", "_"},        {"my time", "my_time"}, {"9lives", "_9lives"}, {"a<b>&\"c", "a_b___c"},
      {"时间", "时间"}, {"ok-1.x", "ok-1.x"},   {"ns:tag", "ns_tag"},
  };
  KivoSkin s;
  s.m_theme = "T";
  for (const auto& c : cases) {
    SkinElement e;
    e.name = wxString::FromUTF8(c.name);
    e.content = "%S";
    s.m_elements.push_back(e);
  }
  // All names go into one file, so a single tag written badly would cost every element and not
  // just its own.
  ASSERT_TRUE(s.Save());
  KivoSkin back;
  back.Load("T");
  ASSERT_EQ(back.m_elements.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].name);
    EXPECT_EQ(back.m_elements[i].name, wxString::FromUTF8(cases[i].written));
    // Ties the two functions together: a name is valid exactly when saving leaves it unchanged.
    EXPECT_EQ(kivo::IsValidElementName(wxString::FromUTF8(cases[i].name)),
              std::string(cases[i].name) == cases[i].written);
    EXPECT_EQ(back.m_elements[i].content, "%S");
  }
}

TEST_F(SkinTest, FailedSaveLeavesTheOldFile) {
  WriteSkin(Skin("<Time 显示=\"1\">%H</Time>"));
  const std::string before = ReadFile(dir / "Skin/T/ClockSkin.xml");
  KivoSkin s;
  s.Load("T");
  // Without a change, a save that did go through could leave the same bytes and pass unnoticed.
  s.m_elements.clear();
  // The folder stays writable, so renaming a new file over this one would succeed despite its
  // mode. Save has to respect the mode of the file itself.
  chmod((dir / "Skin/T/ClockSkin.xml").c_str(), 0444);
  EXPECT_FALSE(s.Save());
  EXPECT_EQ(ReadFile(dir / "Skin/T/ClockSkin.xml"), before);
  s.m_theme = "Missing";
  EXPECT_FALSE(s.Save()) << "the theme folder is not created";
  EXPECT_FALSE(FileExists(dir / "Skin/Missing"));
}

// A bare name is looked up in the folder of the theme. Any slash makes the text a path that is
// used as it is, so a relative one starts from the working folder.
TEST(SkinPaths, BackgroundIsAPathOnlyWhenItHoldsASlash) {
  EXPECT_EQ(kivo::BackgroundPath("Default", "bg.png"), "Skin/Default/bg.png");
  EXPECT_EQ(kivo::BackgroundPath("Default", "/usr/share/pic.png"), "/usr/share/pic.png");
  EXPECT_EQ(kivo::BackgroundPath("Default", "../Other/bg.png"), "../Other/bg.png");
}

// Names ignore case but not spaces, so "light steel blue" is known and "LIGHTSTEELBLUE" is not.
// Their values are not those of CSS, where khaki is 240, 230, 140.
TEST(SkinColours, TextFormsAndHtmlOutput) {
  const struct {
    const char* text;
    bool ok;
    kivo::Rgba colour;
  } cases[] = {
      {"#FF0000", true, {255, 0, 0, 254}},
      {"#00ff7f", true, {0, 255, 127, 254}},
      {"rgb(1,2,3)", true, {1, 2, 3, 254}},
      {"RGB( 10 , 20 , 30 )", true, {10, 20, 30, 254}},
      {"white", true, {255, 255, 255, 254}},
      {"Sky Blue", true, {50, 153, 204, 254}},
      {"KHAKI", true, {159, 159, 95, 254}},
      {"light steel blue", true, {143, 143, 188, 254}},
      {"Yellow Green", true, {153, 204, 50, 254}},
      {"DARK SLATE GRAY", true, {47, 79, 79, 254}},
      {"gray", true, {128, 128, 128, 254}},
      {"LIGHTSTEELBLUE", false, {}},
      {"#FFF", false, {}},
      {"rgb(256,0,0)", false, {}},
      {"nocolour", false, {}},
      {"", false, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    // A marker colour that no row expects shows that a failed parse leaves the caller's value
    // alone, which is what lets a skin element inherit the colour before it.
    kivo::Rgba out{9, 9, 9, 254};
    EXPECT_EQ(kivo::ParseColour(c.text, out), c.ok);
    EXPECT_EQ(out, (c.ok ? c.colour : kivo::Rgba{9, 9, 9, 254}));
  }
  // The second channel, 0x0c, checks that a leading zero is written.
  EXPECT_EQ(kivo::FormatHtmlColour({0xab, 0x0c, 0xff, 254}), "#AB0CFF");
}

namespace {

// How deep TinyXML's own tree of a document goes (the document that parsed).
size_t TreeDepth(const TiXmlNode* node) {
  // Counts elements only, so text and comments add no level and a document without elements gives
  // 0. It calls itself once per level and therefore suits only the small trees used here.
  size_t deepest = 0;
  for (const TiXmlElement* e = node->FirstChildElement(); e; e = e->NextSiblingElement())
    deepest = std::max(deepest, 1 + TreeDepth(e));
  return deepest;
}

// Nested(2) gives <a><a></a></a>. When open carries attributes, close is still the plain end tag.
std::string Nested(size_t depth, const std::string& open = "<a>", const std::string& close = "</a>") {
  std::string s;
  s.reserve(depth * (open.size() + close.size()));
  for (size_t i = 0; i < depth; ++i) s += open;
  for (size_t i = 0; i < depth; ++i) s += close;
  return s;
}

std::string Repeat(const std::string& piece, size_t n) {
  std::string s;
  for (size_t i = 0; i < n; ++i) s += piece;
  return s;
}

// With a byte-order mark, characters of the basic plane only.
std::string Utf16Le(const std::string& utf8) {
  // The low byte goes first, so '<' (0x3C) is written as 3C 00. The bytes FF FE at the start
  // announce that order.
  std::string out = "\xFF\xFE";
  for (wxUniChar c : wxString::FromUTF8(utf8)) {
    const auto u = static_cast<unsigned>(c.GetValue());
    out += static_cast<char>(u & 0xFF);
    out += static_cast<char>(u >> 8);
  }
  return out;
}

}  // namespace

TEST(SkinXmlDepth, CountsAsDeepAsTheParserGoes) {
  // Markup that hides an end tag from a naive count, or makes one more
  // level than meets the eye.
  const struct {
    const char* name;
    std::string text;
  } cases[] = {
      {"plain", "<a><b><c/><c></c></b><d/></a>"},
      {"end tag in quotes", "<a x='</a>' y=\"</a>\"><b z='/>'><c/></b></a>"},
      {"end tag in a comment", "<a><!-- </a> --><b><c/></b></a>"},
      {"end tag in CDATA", "<a><![CDATA[</a>]]><b><c/></b></a>"},
      {"end tag in text entities", "<a>&lt;/a&gt;<b><c/></b></a>"},
      {"unknown and doctype tags", "<!DOCTYPE a><a><!x </a> ><?pi </a> ?><b><c/></b></a>"},
      {"declaration with quoted '>'", "<a><?xml version='>' encoding=\"</a>\" ?><b><c/></b></a>"},
      {"byte-order marks before names", "\xEF\xBB\xBF<a><\xEF\xBB\xBF b><\xEF\xBF\xBF c/></b></a>"},
      {"blanks in end tags", "<a><b><c/></b \n\t></a >"},
      {"second top-level element", "<a/> <!-- x --> <b><c><d/></c></b>"},
      {"unquoted attributes", "<a x=1><b y=2/><b y=3 ><c/></b></a>"},
      {"names of every kind", "<_a-1.b:c><中文><z9/></中文></_a-1.b:c>"},
  };
  // TinyXML parses the same text and its tree gives the expected depth, so the counter is held to
  // the library's real behaviour and not to a number worked out by hand. The limit of 1000 is far
  // above any of these.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    TiXmlDocument doc;
    doc.Parse(c.text.c_str(), nullptr, TIXML_ENCODING_UTF8);
    ASSERT_FALSE(doc.Error()) << doc.ErrorDesc();
    EXPECT_EQ(kivo::skinxml::ElementDepth(c.text, 1000), TreeDepth(&doc));
  }
  // A count stops early once past the limit; errors end it where TinyXML ends.
  EXPECT_EQ(kivo::skinxml::ElementDepth(Nested(100000), 256), 257u);
  EXPECT_EQ(kivo::skinxml::ElementDepth(Nested(300, "<a x='1'>"), 1000), 300u);
  // The end tag of c does not match the open b, which is an error for TinyXML. The deeper markup
  // after it is never reached, so the count stays at 2.
  EXPECT_EQ(kivo::skinxml::ElementDepth("<a><b></c><d><e><f/></e></d></b></a>"), 2u);
  // The explicit length keeps the NUL and text beyond it in the string. A parser of C strings
  // stops at the NUL, and so must the count.
  EXPECT_EQ(kivo::skinxml::ElementDepth(std::string("<a><b>\0<c><d/></c></b></a>", 24)), 2u);
}

// The parse takes its own stack: a caller on a small one (a quarter of a
// megabyte, room for some thousand levels of TinyXML) still reads texts
// nested as deep as any that is parsed, and a million levels costs no parse.
TEST(SkinXmlDepth, DeepTextsParseOnTheirOwnStack) {
  const size_t deepest = 4000;
  // Without end tags the count must still reach full depth, since it cannot wait for an element to
  // close.
  const std::string unclosed = Repeat("<a>", deepest);
  const std::string closed = Nested(deepest);
  const std::string allowed = Nested(kivo::skinxml::kMaxDepth);
  const std::string tooDeep = Nested(kivo::skinxml::kMaxDepth + 1);
  const std::string million = Nested(1000000);
  size_t depth = 0, closedDepth = 0;
  // Each flag starts as the opposite of what is expected, so a job that never ran could not pass.
  bool allowedTaken = false, tooDeepTaken = true, millionTaken = true;
  ASSERT_TRUE(kivo::RunWithStack(256u << 10, [&] {
    // The limit equals the depth of the text, so the count runs to the end and does not stop early
    // at limit plus one.
    depth = kivo::skinxml::ElementDepth(unclosed, deepest);
    closedDepth = kivo::skinxml::ElementDepth(closed, deepest);
    allowedTaken = kivo::skinxml::ParseText(allowed) != nullptr;
    tooDeepTaken = kivo::skinxml::ParseText(tooDeep) != nullptr;
    millionTaken = kivo::skinxml::ParseText(million) != nullptr;
  }));
  EXPECT_EQ(depth, deepest);
  EXPECT_EQ(closedDepth, deepest);
  EXPECT_TRUE(allowedTaken);
  EXPECT_FALSE(tooDeepTaken);
  EXPECT_FALSE(millionTaken);
  // With the default limit the answer is one past it, which means too deep without telling how
  // deep.
  EXPECT_EQ(kivo::skinxml::ElementDepth(million), kivo::skinxml::kMaxDepth + 1);
}

// A text with more elements than a skin could want is refused unparsed,
// however flat; up to the limit it is read.
TEST(SkinXmlDepth, ElementCountHasALimit) {
  const size_t most = kivo::skinxml::kMaxElements;
  // The root counts as an element too: with most - 1 children the total is exactly the limit, and
  // one more child goes over it.
  EXPECT_NE(kivo::skinxml::ParseText("<r>" + Repeat("<b x='1'/>", most - 1) + "</r>"), nullptr);
  EXPECT_EQ(kivo::skinxml::ParseText("<r>" + Repeat("<b x='1'/>", most) + "</r>"), nullptr);
  // End tags, comments, declarations and escaped text count as no elements.
  EXPECT_NE(kivo::skinxml::ParseText("<?xml version='1.0'?><r>" +
                                     Repeat("<b x='1'>&lt;<!-- c --><?pi?></b>", most - 1) + "</r>"),
            nullptr);
}

// The size is read from inside the job with pthread_getattr_np, so it is that of the thread doing
// the work. It may be larger than asked for, because the system can round it up.
TEST(StackThread, RunsTheJobOnAStackOfTheAskedSize) {
  size_t stack = 0;
  ASSERT_TRUE(kivo::RunWithStack(4u << 20, [&] {
    pthread_attr_t attr;
    ASSERT_EQ(pthread_getattr_np(pthread_self(), &attr), 0);
    pthread_attr_getstacksize(&attr, &stack);
    pthread_attr_destroy(&attr);
  }));
  EXPECT_GE(stack, 4u << 20);
  // An exception leaving a thread's own function would end the program, so it has to be caught
  // there and thrown again in the caller.
  EXPECT_THROW(kivo::RunWithStack(1u << 20, [] { throw std::runtime_error("job failed"); }),
               std::runtime_error);
  // One byte is below the smallest stack a thread may have. The call reports false and the job
  // must not run, not even on the caller's stack.
  EXPECT_FALSE(kivo::RunWithStack(1, [] { ADD_FAILURE() << "ran on a stack too small to exist"; }));
}

TEST_F(SkinTest, FilesNestedTooDeepAreRefusedLikeBrokenOnes) {
  WriteSkin(Skin("<Time 显示=\"1\">%H</Time>"));
  KivoSkin s;
  s.Load("T");
  const struct {
    const char* name;
    std::string body;
    bool taken;
  } cases[] = {
      // Root and list are two levels; the elements' own nesting comes on top.
      {"as deep as allowed", Skin("<E>" + Nested(253, "<x>", "</x>") + "</E>"), true},
      {"one level too deep", Skin("<E>" + Nested(254, "<x>", "</x>") + "</E>"), false},
      {"forty thousand levels", Skin(Nested(40000)), false},
      {"deep and unclosed", std::string(kHeader) + "<ApplictionConfig>" + Repeat("<a b='1'>", 60000), false},
      {"deep in UTF-16", Utf16Le(Skin(Nested(30000))), false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WriteSkin(c.body, "Deep");
    // Reloading T puts the single Time element back, so each case starts from the same skin.
    s.Load("T");
    ASSERT_EQ(s.m_elements.size(), 1u);
    s.Load("Deep");
    EXPECT_EQ(s.m_theme, "Deep");
    // The body that is accepted also holds one element, named E, so the count alone cannot tell
    // the outcomes apart. Finding Time means the old skin was kept.
    EXPECT_EQ(s.m_elements.size() == 1 && s.m_elements[0].name == "Time", !c.taken);
  }
}
