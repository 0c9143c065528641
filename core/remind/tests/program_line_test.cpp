/*
 * Checks how the stored content of a program reminder becomes a program path and an argument list.
 * The content is first split into a quoted program and the remaining text, and that text is then
 * split into words by shell quoting rules with nothing expanded.
 */
#include "core/remind/program_line.h"

#include <gtest/gtest.h>

using namespace kivo;

TEST(ProgramLine, ContentSplitsAtTheFirstQuoteBlank) {
  const struct {
    // The program ends at the first quote followed by a blank, so a quote inside the name
    // survives: "a"b" c gives a"b and c.
    const char* content;
    const char* program;
    const char* arguments;
  } cases[] = {
      {"\"/usr/bin/gedit\"", "/usr/bin/gedit", ""},
      {"\"/usr/bin/gedit\" a.txt b.txt", "/usr/bin/gedit", "a.txt b.txt"},
      {"\"/opt/My App/run\" \"x y\" z", "/opt/My App/run", "\"x y\" z"},
      {"\"/bin/a\" ", "/bin/a", ""},
      {"\"a\"b\" c", "a\"b", "c"},
      {"/bin/true", "bin/tru", ""},  // no quotes: first and last character go
      {"\"\"", "", ""},
      {"\"", "", ""},
      {"", "", ""},
      {"\"/home/用户/程序\" 参数", "/home/用户/程序", "参数"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.content);
    // Both outputs must be overwritten even when the content is empty, so they start with text
    // that would show.
    wxString program = "stale", arguments = "stale";
    SplitProgramContent(wxString::FromUTF8(c.content), program, arguments);
    EXPECT_EQ(program.utf8_string(), c.program);
    EXPECT_EQ(arguments.utf8_string(), c.arguments);
  }
}

TEST(ProgramLine, ArgumentsSplitLikeShellWordsOnly) {
  using W = std::vector<std::string>;
  const struct {
    const char* text;
    // Quotes group and may join with their neighbours, and an empty pair still makes a word.
    // Inside double quotes a backslash stays unless it escapes something, so \q keeps it while \$
    // loses it. An unclosed quote runs to the end of the text.
    W words;
  } cases[] = {
      {"", W{}},
      {" \t\n ", W{}},
      {"a  b\tc\nd", W{"a", "b", "c", "d"}},
      {"\"two words\" 'single $HOME'", W{"two words", "single $HOME"}},
      {"$HOME ; rm -rf * `id` $(id) #x a|b >f &",
       W{"$HOME", ";", "rm", "-rf", "*", "`id`", "$(id)", "#x", "a|b", ">f", "&"}},
      {"a\\ b \\$x \\\\", W{"a b", "$x", "\\"}},
      {"\"x\\\"y\" \"\\$a\\\\b\" \"\\q\" \"`\"", W{"x\"y", "$a\\b", "\\q", "`"}},
      {"'it'\\''s' 'a\\b'", W{"it's", "a\\b"}},
      {"\"\" ''", W{"", ""}},
      {"a\"b\"'c'd", W{"abcd"}},
      {"\"unterminated rest", W{"unterminated rest"}},
      {"'open", W{"open"}},
      {"trail\\", W{"trail\\"}},
      {"a\\\nb \\\n c", W{"ab", "c"}},
      {"\"line\\\njoined\"", W{"linejoined"}},
      {"中文 \"日 本\"", W{"中文", "日 本"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(SplitShellWords(c.text), c.words);
  }
}

TEST(ProgramLine, ParsedCommand) {
  const ProgramCommand cmd =
      ParseProgramContent(wxString::FromUTF8("\"/opt/My App/run\" --name \"Kivo 日历\" $HOME"));
  EXPECT_EQ(cmd.program, "/opt/My App/run");
  // $HOME arrives as typed, because no shell takes part.
  EXPECT_EQ(cmd.arguments, (std::vector<std::string>{"--name", "Kivo 日历", "$HOME"}));
}
