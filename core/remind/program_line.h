#pragma once
// The content of a run-a-program reminder: "\"<program>\" <arguments>".

#include <wx/string.h>

#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// Splits at the first double quotation mark (after the opening one) that is
// followed by a space: the program is the text between the first character
// and that mark, the arguments everything after the space. Without such a
// pair the program is the text less its first and last character and there
// are no arguments.
void SplitProgramContent(const wxString& content, wxString& program, wxString& arguments);

// Splits an argument text into words as a POSIX shell does, and does nothing
// else: no variables, globbing, command substitution, redirection, command
// separators or comments; "$HOME", "*", ";" and "#" are plain characters.
// Words are separated by blanks (space, tab, line feed). Inside single
// quotes every character is literal; inside double quotes a backslash
// escapes only " \ $ ` and a line feed; elsewhere a backslash makes the next
// character literal, and a backslash before a line feed removes both. ""
// and '' give an empty word. An unterminated quote runs to the end of the
// text and a final lone backslash stays a backslash, so no text is refused.
std::vector<std::string> SplitShellWords(std::string_view text);

// A reminder's program (UTF-8 path) and its argument words.
struct ProgramCommand {
  std::string program;
  std::vector<std::string> arguments;
};
ProgramCommand ParseProgramContent(const wxString& content);

}  // namespace kivo
