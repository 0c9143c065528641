#pragma once
// Report-list columns wide enough for their texts in this font, language
// and scale.

#include "ui/dialog_layout.h"

#include <wx/listctrl.h>
#include <wx/settings.h>

#include <algorithm>
#include <vector>

namespace kivo {

// Widens each column to its heading and its widest cell, never below the
// width given for it and, for long free texts, never beyond mostWidth (the
// list ellipsizes what is longer); a column given 0 stays hidden. Returns
// the width of all columns together. Only the first `rows` rows are measured
// when given (-1: all).
inline int FitColumns(wxListCtrl* list, const std::vector<int>& leastWidths, int mostWidth = 480,
                      long rows = -1) {
  // The list keeps a few pixels clear beside a cell's text, the heading a
  // few more.
  constexpr int kPadding = 16;
  int total = 0;
  for (int c = 0; c < static_cast<int>(leastWidths.size()) && c < list->GetColumnCount(); ++c) {
    int width = leastWidths[c];
    if (width > 0) {
      wxListItem heading;
      heading.SetMask(wxLIST_MASK_TEXT);
      list->GetColumn(c, heading);
      width = std::max(width, list->GetTextExtent(heading.GetText()).x + kPadding);
      const long measured = rows < 0 ? list->GetItemCount() : std::min<long>(rows, list->GetItemCount());
      for (long row = 0; row < measured; ++row)
        width = std::max(width, list->GetTextExtent(list->GetItemText(row, c)).x + kPadding);
      width = std::max(leastWidths[c], std::min(width, mostWidth));
    }
    if (width != list->GetColumnWidth(c)) list->SetColumnWidth(c, width);
    total += width;
  }
  return total;
}

// FitColumns, then the list at least as wide as all its columns beside the
// vertical scroll bar, and at least the size given.
inline void FitListToTexts(wxListCtrl* list, const std::vector<int>& leastWidths, const wxSize& leastSize,
                           long rows = -1) {
  const int columns = FitColumns(list, leastWidths, 480, rows);
  const int frame = std::max(list->GetSize().x - list->GetClientSize().x, 4);
  const int width = columns + wxSystemSettings::GetMetric(wxSYS_VSCROLL_X, list) + frame;
  SizeAtLeast(list, std::max(leastSize.x, width), leastSize.y);
}

}  // namespace kivo
