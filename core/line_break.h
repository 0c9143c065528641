#pragma once
// Breaking a text into lines of a given pixel width by the Unicode line
// breaking rules (ICU's line BreakIterator, strict: no closing punctuation,
// small kana or iteration mark starts a line, no opening one ends it), so a
// number or a word is never split unless it is wider than a whole line.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace kivo {

// The width of a piece of text in pixels.
using MeasureText = std::function<double(std::u16string_view)>;

// The lines, without their line feeds. A line feed (or CR LF, or another
// mandatory break) always ends a line; one at the very end adds no empty
// line. Blanks at a line's end do not count against the width and are left
// off. A piece that fits no line on its own is cut between characters
// (grapheme clusters). A width below 1 breaks only at mandatory breaks.
std::vector<std::u16string> BreakLines(std::u16string_view text, double width, const MeasureText& measure);

}  // namespace kivo
