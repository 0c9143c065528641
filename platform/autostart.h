#pragma once
// The clock in the user's autostart programs: a desktop entry
// "Kivo日历时钟.desktop" in the XDG autostart folder that starts the running
// executable in the working folder in use when it was made.

#include <string>

namespace kivo::platform {

// "$XDG_CONFIG_HOME/autostart"; an unset, empty or relative XDG_CONFIG_HOME
// means "$HOME/.config". Empty when there is no home folder either.
std::string AutostartFolder();
// The clock's entry in that folder.
std::string AutorunEntryPath();

// One argument of an Exec key, quoted so that any path reads back unchanged.
std::string QuoteExecArgument(const std::string& arg);
// The text of a desktop entry that starts the program exe in workDir.
std::string AutorunEntryText(const std::string& exe, const std::string& workDir);

// Whether the clock's entry exists.
bool AutorunExists();
// Wanted: makes the entry when there is none (an existing one is left as it
// is, wherever it points). Not wanted: deletes it. Failures are silent.
void SetAutorun(bool wanted);

}  // namespace kivo::platform
