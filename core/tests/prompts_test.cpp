#include "core/prompts.h"
#include "core/tests/scripted_prompts.h"

#include <gtest/gtest.h>

namespace {

using kivo::test::ScriptedPrompts;

// A test's prompts answer only while installed; the ones under them are back
// afterwards, and with none at all nothing is agreed to or chosen.
TEST(ScopedPrompts, NestPutTheOnesBeforeBackAndNoneAnswersNo) {
  wxString path;
  EXPECT_FALSE(kivo::UserPrompts().AskYesNo(wxS("覆盖？"), wxS("提示：")));
  EXPECT_FALSE(kivo::UserPrompts().ChooseFile(wxS("Select file"), wxS("*.*"), path));

  ScriptedPrompts outer, inner;
  outer.answers = {true, true};
  {
    kivo::ScopedPrompts outerInstalled(outer);
    {
      kivo::ScopedPrompts innerInstalled(inner);
      kivo::UserPrompts().Message(wxS("内层"));
    }
    kivo::UserPrompts().Message(wxS("外层"));
    EXPECT_TRUE(kivo::UserPrompts().AskYesNo(wxS("覆盖？"), wxS("提示：")));
  }
  EXPECT_FALSE(kivo::UserPrompts().AskYesNo(wxS("覆盖？"), wxS("提示：")));

  ASSERT_EQ(inner.messages.size(), 1u);
  EXPECT_EQ(inner.messages[0].text, wxS("内层"));
  ASSERT_EQ(outer.messages.size(), 1u);
  EXPECT_EQ(outer.messages[0].text, wxS("外层"));
  EXPECT_EQ(outer.answers.size(), 1u) << "only the installed prompts were asked";
}

}  // namespace
