/*
 * Takes a stored program line apart in two steps: the quoted program is cut off first, then the
 * rest is broken into words. ParseProgramContent chains both, while the reminder form uses the
 * first step alone and so keeps the arguments as one text.
 */
#include "core/remind/program_line.h"

#include <algorithm>

namespace kivo {

void SplitProgramContent(const wxString& content, wxString& program, wxString& arguments) {
  // The search starts at 1 to pass over the opening quote. In "a b" -x the mark is at 4, so the
  // program is the 3 characters a b and the arguments start at 6.
  const size_t mark = content.length() > 1 ? content.find(wxS("\" "), 1) : wxString::npos;
  if (mark != wxString::npos) {
    program = content.Mid(1, mark - 1);
    arguments = content.Mid(mark + 2);
  } else {
    program = content.length() >= 2 ? content.Mid(1, content.length() - 2) : wxString();
    arguments.clear();
  }
}

std::vector<std::string> SplitShellWords(std::string_view text) {
  std::vector<std::string> words;
  std::string word;
  // Kept apart from word being empty, so that a pair of quotes with nothing inside still yields a
  // word.
  bool inWord = false;
  const size_t n = text.size();
  for (size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\n') {
      if (inWord) words.push_back(std::move(word));
      word.clear();
      inWord = false;
    } else if (c == '\\' && i + 1 < n && text[i + 1] == '\n') {
      ++i;  // line continuation
    } else if (c == '\\') {
      word += i + 1 < n ? text[++i] : c;
      inWord = true;
    } else if (c == '\'') {
      // A missing closing quote gives npos, which min turns into the end of the text.
      const size_t end = std::min(text.find('\'', i + 1), n);
      word.append(text.substr(i + 1, end - i - 1));
      i = end;
      inWord = true;
    } else if (c == '"') {
      for (++i; i < n && text[i] != '"'; ++i) {
        if (text[i] == '\\' && i + 1 < n &&
            std::string_view("\"\\$`\n").find(text[i + 1]) != std::string_view::npos) {
          if (text[++i] != '\n') word += text[i];
        } else {
          word += text[i];
        }
      }
      inWord = true;
    } else {
      word += c;
      inWord = true;
    }
  }
  if (inWord) words.push_back(std::move(word));
  return words;
}

ProgramCommand ParseProgramContent(const wxString& content) {
  wxString program, arguments;
  SplitProgramContent(content, program, arguments);
  return {program.utf8_string(), SplitShellWords(arguments.utf8_string())};
}

}  // namespace kivo
