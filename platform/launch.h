#pragma once
// Starting other programs: never through a shell, never waiting for them,
// and leaving no child process behind to be reaped.

#include <string>
#include <vector>

namespace kivo::platform {

// Folder of the running executable (from /proc/self/exe); empty when unknown.
std::string ExecutableFolder();

// Starts the companion program of that name (e.g. "KivoTip") from the
// running executable's folder; each argument reaches it as one argument,
// whatever blanks or shell characters it holds; environment changes its
// environment as SpawnDetached (spawn.h) says. Returns whether it started.
bool StartCompanion(const std::string& program, const std::vector<std::string>& arguments,
                    const std::vector<std::string>& environment = {});

// Starts what a run-a-program reminder names. An executable file is started
// with the argument words; a name without "/" that is no file in the working
// folder is looked up in PATH. Any other existing file or folder is opened
// with its default application (the freedesktop default handler); the words
// are not used then. Returns whether something was started.
bool StartProgram(const std::string& path, const std::vector<std::string>& arguments);

}  // namespace kivo::platform
