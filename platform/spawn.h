#pragma once
// Starting other programs: from an argument vector, never through a shell,
// without waiting for them.

#include <string>
#include <vector>

namespace kivo::platform {

// Full path of the running executable; empty when it cannot be found.
std::string ExecutablePath();
// The folder holding the running executable, without a trailing "/".
std::string ExecutableFolder();

// Starts program (a path) with these arguments (argv[0] is the program) in
// the current working folder. The child is detached: it outlives this
// process and never stays behind as a zombie. It inherits no descriptors but
// standard input, output and error. False when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args);

// Starts a companion program found beside the running executable.
bool StartCompanion(const std::string& name, const std::vector<std::string>& args);

}  // namespace kivo::platform
