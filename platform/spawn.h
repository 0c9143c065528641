#pragma once
// Starting other programs: from an argument vector, never through a shell,
// without waiting for them.

#include <string>
#include <vector>

namespace kivo::platform {

// Full path of the running executable; empty when it cannot be found.
std::string ExecutablePath();

// Starts program (a path) with these arguments (argv[0] is the program) in
// the current working folder. The child is detached: it outlives this
// process and never stays behind as a zombie. It inherits no descriptors but
// standard input, output and error, and this process's environment with the
// changes given: "NAME=value" sets NAME, a bare "NAME" removes it. False
// when it could not be started.
bool SpawnDetached(const std::string& program, const std::vector<std::string>& args,
                   const std::vector<std::string>& environment = {});

// (Companions beside the running executable: StartCompanion in launch.h.)

}  // namespace kivo::platform
