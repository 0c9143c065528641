#pragma once
// The user's language for the toolkit's own texts: stock buttons, the file,
// font and colour choosers, message box buttons and the date picker's order.

namespace kivo {

// Call once the toolkit has started, before the first window and before any
// other thread: takes every locale category but numbers from the
// environment (files and settings always write numbers with a point),
// keeps the character type UTF-8 and loads the toolkit's translations.
void UseUserLocale();

}  // namespace kivo
