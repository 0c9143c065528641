/*
 * Wraps text greedily. BreakLines takes each stretch between ICU line-break positions and hands it
 * to a Filler, which joins the pieces in m_line and emits that line once the next piece no longer
 * fits. A piece wider than a whole line is cut at character boundaries by a second iterator.
 */
#include "core/line_break.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/uchar.h>

#include <memory>

namespace kivo {
namespace {

std::unique_ptr<icu::BreakIterator> Iterator(bool lines, std::u16string_view text) {
  UErrorCode status = U_ZERO_ERROR;
  // Strict is the rule set of CJK typesetting; ICU's other rules are the same.
  const icu::Locale strict("und", nullptr, nullptr, "lb=strict");
  std::unique_ptr<icu::BreakIterator> it(lines ? icu::BreakIterator::createLineInstance(strict, status)
                                               : icu::BreakIterator::createCharacterInstance(strict, status));
  if (U_FAILURE(status) || !it) return nullptr;
  // The UText reads the caller's characters in place, so the text must outlive the returned
  // iterator.
  UText* ut = utext_openUChars(nullptr, text.data(), static_cast<int64_t>(text.size()), &status);
  if (U_FAILURE(status)) return nullptr;
  it->setText(ut, status);
  utext_close(ut);  // the iterator keeps its own clone
  return U_SUCCESS(status) ? std::move(it) : nullptr;
}

bool IsMandatoryEnd(char16_t c) {
  return c == u'\n' || c == u'\r' || c == 0x0B || c == 0x0C || c == 0x85 || c == 0x2028 || c == 0x2029;
}

// The piece less the blanks and mandatory breaks at its end.
std::u16string_view Trimmed(std::u16string_view s) {
  while (!s.empty() && (IsMandatoryEnd(s.back()) || u_isWhitespace(s.back()))) s.remove_suffix(1);
  return s;
}

// Greedy filling, one paragraph (no mandatory break inside) at a time.
class Filler {
 public:
  Filler(double width, const MeasureText& measure, std::vector<std::u16string>& out)
      : m_width(width), m_measure(measure), m_out(out) {}

  void Add(std::u16string_view piece) {
    // Blanks ending the piece do not count yet, but they stay in m_line and count once another
    // piece follows: after "ab ", adding "cd " measures "ab cd".
    if (m_width >= 1 && !m_line.empty() && m_measure(std::u16string(m_line) += Trimmed(piece)) > m_width)
      Flush();
    // Tested after the flush above, since a piece that did not fit behind others may still fit on
    // a line of its own.
    if (m_width >= 1 && m_line.empty() && m_measure(Trimmed(piece)) > m_width) {
      Cut(piece);
      return;
    }
    m_line += piece;
  }

  void Flush() {
    m_out.emplace_back(Trimmed(m_line));
    m_line.clear();
  }

  bool Empty() const { return m_line.empty(); }

 private:
  // A piece wider than a line: as many characters on each line as fit, at
  // least one.
  void Cut(std::u16string_view piece) {
    auto it = Iterator(false, piece);
    int32_t start = 0;
    for (int32_t end = it ? it->next() : static_cast<int32_t>(piece.size()); end != icu::BreakIterator::DONE;
         end = it ? it->next() : icu::BreakIterator::DONE) {
      const std::u16string_view ch = piece.substr(start, end - start);
      // The empty-line test lets a cluster wider than the line through, so cutting still moves on.
      // The last part stays in m_line for the next piece to continue.
      if (!m_line.empty() && m_measure(std::u16string(m_line) += Trimmed(ch)) > m_width) Flush();
      m_line += ch;
      start = end;
    }
  }

  double m_width;
  const MeasureText& m_measure;
  std::vector<std::u16string>& m_out;
  std::u16string m_line;
};

}  // namespace

std::vector<std::u16string> BreakLines(std::u16string_view text, double width, const MeasureText& measure) {
  std::vector<std::u16string> lines;
  if (text.empty()) return lines;
  Filler filler(width, measure, lines);
  auto it = Iterator(true, text);
  if (!it) {
    filler.Add(text);
    filler.Flush();
    return lines;
  }
  int32_t start = 0;
  for (int32_t end = it->next(); end != icu::BreakIterator::DONE; end = it->next()) {
    const std::u16string_view piece = text.substr(start, end - start);
    filler.Add(piece);
    const int status = it->getRuleStatus();
    // "a\n\nb" arrives as "a\n", "\n" and "b", so the middle piece flushes an empty line.
    if (status >= UBRK_LINE_HARD && status < UBRK_LINE_HARD_LIMIT && IsMandatoryEnd(piece.back()))
      filler.Flush();
    start = end;
  }
  // After a final mandatory break m_line is already empty, and flushing again would add an empty
  // line.
  if (!filler.Empty()) filler.Flush();
  return lines;
}

}  // namespace kivo
