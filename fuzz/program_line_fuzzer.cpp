// The content of a run-a-program reminder, as any reminder file may hold it.
#include "core/remind/program_line.h"
#include "core/text.h"
#include "fuzz/fuzz_support.h"

#include <cstddef>
#include <cstdint>

using kivo::fuzz::Check;

namespace {

// Each word in single quotes, a quote inside as '\'' - what a shell user
// would type to get exactly these words.
std::string QuoteWords(const std::vector<std::string>& words) {
  std::string line;
  for (const std::string& w : words) {
    line += '\'';
    for (char c : w) line += c == '\'' ? std::string("'\\''") : std::string(1, c);
    line += "' ";
  }
  return line;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const wxString content = kivo::FromUtf8Lossy(bytes);
  wxString program, arguments;
  kivo::SplitProgramContent(content, program, arguments);
  // The split only takes away the quotes around the program and the blank
  // after it.
  Check(
      program.length() + arguments.length() + 2 <= content.length() || (program.empty() && arguments.empty()),
      "the split takes nothing that is not there");
  const kivo::ProgramCommand command = kivo::ParseProgramContent(content);
  Check(command.program == program.utf8_string(), "the program is the split's");

  // Words split from the arguments and quoted again split into the same
  // words: nothing a user types between quotes is lost or changed.
  const std::vector<std::string> words = kivo::SplitShellWords(bytes);
  Check(kivo::SplitShellWords(QuoteWords(words)) == words, "quoted words split back to themselves");
  return 0;
}
