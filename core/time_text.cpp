#include "core/time_text.h"

#include "core/lunar.h"
#include "core/text.h"
#include "core/time_names.h"

#include <wx/string.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

namespace kivo {

namespace {

// strftime of a whole format; an empty format gives an empty text.
std::string Strftime(std::string fmt, const std::tm& tm) {
  if (fmt.empty()) return std::string();
  // A trailing marker keeps an empty expansion apart from a full buffer.
  fmt += '|';
  std::vector<char> buf(256);
  for (;;) {
    const size_t n = std::strftime(buf.data(), buf.size(), fmt.c_str(), &tm);
    if (n > 0) return std::string(buf.data(), n - 1);
    if (buf.size() >= (1u << 20)) return std::string();
    buf.resize(buf.size() * 4);
  }
}

void AppendLiteral(std::string& out, std::string_view text) {
  for (char c : text) {
    if (c == '%') out += '%';
    out += c;
  }
}

// One conversion's text with strftime's flags applied: "^" upper case, "#"
// the other case, a width pads on the left (widths count bytes, as in the C
// library) with blanks, or zeros for "0"; "-" does not stop it for names.
std::string Dressed(std::string text, std::string_view flags, int width, bool upper, bool lower) {
  if (lower || upper) {
    const wxString wide = wxString::FromUTF8(text);
    text = std::string((lower ? wide.Lower() : wide.Upper()).utf8_str());
  }
  char pad = ' ';
  for (char f : flags)
    if (f == '_' || f == '-' || f == '0') pad = f;
  if (width > 0 && text.size() < static_cast<size_t>(width))
    text.insert(0, width - text.size(), pad == '0' ? '0' : ' ');
  return text;
}

// A number as strftime writes one: zero-padded to the width, blank-padded
// with "_", not at all with "-".
std::string Number(int value, std::string_view flags, int width) {
  std::string text = std::to_string(value);
  char pad = '0';
  for (char f : flags)
    if (f == '_' || f == '-' || f == '0') pad = f == '_' ? ' ' : f;
  if (pad != '-' && text.size() < static_cast<size_t>(width)) text.insert(0, width - text.size(), pad);
  return text;
}

// Rewrites a format so that strftime makes the locale-dependent conversions
// from the names: they go in as literal text, the forms of %c %x %X %r as
// their own formats, eras and other numerals (E and O modifiers) where the
// names have them. Everything else is left to strftime, whose remaining
// conversions do not depend on the locale.
std::string Localise(std::string_view fmt, const std::tm& tm, const TimeNames& names, int depth) {
  std::string out;
  out.reserve(fmt.size() + 32);
  size_t i = 0;
  while (i < fmt.size()) {
    const size_t start = i;
    if (fmt[i] != '%') {
      const size_t next = fmt.find('%', i);
      out.append(fmt.substr(i, next == std::string_view::npos ? std::string_view::npos : next - i));
      i = next == std::string_view::npos ? fmt.size() : next;
      continue;
    }
    ++i;
    const size_t flagsAt = i;
    while (i < fmt.size() && std::strchr("_-0^#", fmt[i])) ++i;
    const std::string_view flags = fmt.substr(flagsAt, i - flagsAt);
    const size_t widthAt = i;
    int width = 0;
    while (i < fmt.size() && fmt[i] >= '0' && fmt[i] <= '9')
      width = std::min(width * 10 + (fmt[i++] - '0'), 4096);
    const std::string_view widthText = fmt.substr(widthAt, i - widthAt);
    char modifier = 0;
    if (i < fmt.size() && (fmt[i] == 'E' || fmt[i] == 'O')) modifier = fmt[i++];
    if (i >= fmt.size()) {  // cut off: strftime decides
      out.append(fmt.substr(start));
      break;
    }
    const char conv = fmt[i++];
    const bool caret = flags.find('^') != std::string_view::npos;
    const bool hash = flags.find('#') != std::string_view::npos;
    const auto name = [&](const std::string& text, bool upper, bool lower) {
      AppendLiteral(out, Dressed(text, flags, width, upper, lower));
    };
    const auto form = [&](const std::string& sub) {
      if (depth >= 2) return;  // the forms nest one deep (%c holding %r)
      if (!caret && widthText.empty())
        out += Localise(sub, tm, names, depth + 1);
      else
        name(Strftime(Localise(sub, tm, names, depth + 1), tm), caret, false);
    };
    const int wday = tm.tm_wday, mon = tm.tm_mon;
    std::string era;
    int eraYear = 0;
    const bool validDay = wday >= 0 && wday < 7, validMonth = mon >= 0 && mon < 12;
    const bool nameModifierOk =
        modifier == 0 || (modifier == 'O' && (conv == 'b' || conv == 'B' || conv == 'h'));
    if ((conv == 'a' || conv == 'A') && modifier == 0 && validDay) {
      name(conv == 'a' ? names.abday[wday] : names.day[wday], caret || hash, false);
    } else if ((conv == 'b' || conv == 'h' || conv == 'B') && nameModifierOk && validMonth) {
      name(conv == 'B' ? names.mon[mon] : names.abmon[mon], caret || hash, false);
    } else if ((conv == 'p' || conv == 'P') && modifier == 0) {
      name(names.amPm[tm.tm_hour >= 12], caret && !hash, conv == 'P' || hash);
    } else if (conv == 'c' && modifier != 'O') {
      form(modifier == 'E' && !names.eraDateTime.empty() ? names.eraDateTime : names.dateTime);
    } else if (conv == 'x' && modifier != 'O') {
      form(modifier == 'E' && !names.eraDate.empty() ? names.eraDate : names.date);
    } else if (conv == 'X' && modifier != 'O') {
      form(names.time);
    } else if (conv == 'r' && modifier == 0) {
      form(names.time12);
    } else if (modifier == 'E' && std::strchr("CyY", conv) && EraOf(names, tm, era, eraYear)) {
      if (conv == 'C')
        name(era, caret, false);
      else if (conv == 'y')
        AppendLiteral(out, Number(eraYear, flags, std::max(width, 2)));
      else
        form(eraYear == 1 ? names.eraFirstYear : names.eraYear);
    } else if (modifier == 'O' && !names.altDigits.empty() && std::strchr("deHImMSuUVwWy", conv)) {
      const int value = std::atoi(Strftime(std::string("%") + conv, tm).c_str());
      if (value >= 0 && value < static_cast<int>(names.altDigits.size()))
        name(names.altDigits[value], false, false);
      else
        out.append("%").append(flags).append(widthText) += conv;
    } else if (modifier != 0 &&
               (modifier == 'E' ? std::strchr("CyY", conv) : std::strchr("deHImMSuUVwWy", conv))) {
      out += '%';
      out.append(flags);
      out.append(widthText);
      out += conv;
    } else {
      out.append(fmt.substr(start, i - start));
    }
  }
  return out;
}

// The lunar calendar's fields of the day, by placeholder name; each gives
// the text for a lunar date (absent outside the calendar's range) and the
// Gregorian date it belongs to.
struct LunarField {
  std::string_view name;
  std::string (*text)(const LunarDate& lunar, int year, int month, int day);
};
const LunarField kLunarFields[] = {
    {"{LunarYear}", [](const LunarDate& l, int, int, int) { return CycleName(l.cycle); }},
    {"{Zodiac}", [](const LunarDate& l, int, int, int) { return ZodiacName(l.cycle); }},
    {"{LunarMonth}", [](const LunarDate& l, int, int, int) { return LunarMonthName(l.month, l.leap); }},
    {"{LunarDay}", [](const LunarDate& l, int, int, int) { return LunarDayName(l.day); }},
    {"{LunarDate}",
     [](const LunarDate& l, int, int, int) { return LunarMonthName(l.month, l.leap) + LunarDayName(l.day); }},
    {"{SolarTerm}",
     [](const LunarDate&, int y, int m, int d) {
       const std::optional<int> term = SolarTermOn(y, m, d);
       return term ? SolarTermName(*term) : std::string();
     }},
    {"{Festival}", [](const LunarDate&, int y, int m, int d) { return FestivalOn(y, m, d); }},
    {"{LunarCell}", [](const LunarDate&, int y, int m, int d) { return LunarCellText(y, m, d); }},
};

// Puts the lunar fields of the day into a format as literal text. strftime
// has no conversion that starts with a brace, so a format without these
// names passes unchanged; outside the calendar's range they are empty.
std::string ExpandLunarFields(std::string_view fmt, const std::tm& tm) {
  const int year = tm.tm_year + 1900, month = tm.tm_mon + 1, day = tm.tm_mday;
  std::optional<LunarDate> lunar;
  bool looked = false;
  std::string out;
  out.reserve(fmt.size() + 32);
  size_t i = 0;
  while (i < fmt.size()) {
    const size_t brace = fmt.find('{', i);
    if (brace == std::string_view::npos) break;
    out.append(fmt.substr(i, brace - i));
    i = brace;
    const LunarField* field = nullptr;
    for (const LunarField& f : kLunarFields)
      if (fmt.substr(brace, f.name.size()) == f.name) field = &f;
    if (!field) {
      out += '{';
      ++i;
      continue;
    }
    if (!looked) {
      lunar = LunarDateOf(year, month, day);
      looked = true;
    }
    if (lunar) AppendLiteral(out, field->text(*lunar, year, month, day));
    i += field->name.size();
  }
  out.append(fmt.substr(std::min(i, fmt.size())));
  return out;
}

// Whether any conversion takes something from the names; most of a clock's
// texts (%H:%M:%S) need no rewriting.
bool UsesNames(std::string_view fmt) {
  for (size_t i = fmt.find('%'); i != std::string_view::npos; i = fmt.find('%', i)) {
    ++i;
    while (i < fmt.size() && std::strchr("_-0^#0123456789", fmt[i])) ++i;
    if (i < fmt.size() && std::strchr("aAbBhpPcxXrEO", fmt[i])) return true;
    ++i;  // past the conversion, a doubled percent sign included
  }
  return false;
}

}  // namespace

wxString ExpandTimeFormat(const wxString& format, const std::tm& tm) {
  return ExpandTimeFormat(format, tm, CurrentTimeNames().get());
}

wxString ExpandTimeFormat(const wxString& format, const std::tm& tm, const TimeNames* names) {
  if (format.empty()) return wxString();
  const std::string full(format.utf8_str());
  // Only the start of an overlong format can show anyway.
  std::string fmt = full.substr(0, Utf8PrefixLength(full, kMaxTimeTextBytes));
  // A lone trailing percent sign could complete a conversion cut off above.
  size_t percents = 0;
  while (percents < fmt.size() && fmt[fmt.size() - 1 - percents] == '%') ++percents;
  if (percents % 2) fmt.pop_back();
  if (fmt.find('{') != std::string::npos) fmt = ExpandLunarFields(fmt, tm);
  if (names && UsesNames(fmt)) fmt = Localise(fmt, tm, *names, 0);
  const std::string text = Strftime(std::move(fmt), tm);
  return FromUtf8Lossy(std::string_view(text).substr(0, Utf8PrefixLength(text, kMaxTimeTextBytes)));
}

std::chrono::nanoseconds DelayToNextTick(int second, long nanos, bool perMinute) {
  using std::chrono::nanoseconds;
  using std::chrono::seconds;
  nanos = std::clamp(nanos, 0L, 999999999L);
  // A leap second ends a minute like the 59th.
  const int wholeSecondsLeft = perMinute ? 59 - std::clamp(second, 0, 59) : 0;
  return seconds(wholeSecondsLeft + 1) - nanoseconds(nanos) + kTickLateness;
}

}  // namespace kivo
