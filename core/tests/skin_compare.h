/*
 * Compares skin elements by value for tests. Numbers must match exactly, the alignment double
 * included, so a rounded alignment counts as a difference.
 */
#pragma once
// Comparing skin elements field by field in tests.

#include "core/skin.h"

#include <vector>

namespace kivo::test {

inline bool SameElement(const SkinElement& a, const SkinElement& b) {
  return a.name == b.name && a.shown == b.shown && a.font.faceName == b.font.faceName &&
         a.font.pointSize == b.font.pointSize && a.font.weight == b.font.weight &&
         a.font.style == b.font.style && a.colour == b.colour && a.x == b.x && a.y == b.y &&
         a.align == b.align && a.content == b.content;
}

inline bool SameElements(const std::vector<SkinElement>& a, const std::vector<SkinElement>& b) {
  // Has to come before the loop, which indexes b by a's size.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameElement(a[i], b[i])) return false;
  return true;
}

}  // namespace kivo::test
