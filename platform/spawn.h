#pragma once
// Starting a companion program that lives beside the running executable.

#include <string>
#include <vector>

namespace kivo::platform {

// <folder of the running executable>/<name>.
std::string CompanionPath(const std::string& name);

// Starts the program with exactly these arguments (no shell, no search path)
// and returns at once; nobody waits for it and it leaves no zombie behind.
// False when it could not be started.
bool SpawnCompanion(const std::string& program, const std::vector<std::string>& args);

}  // namespace kivo::platform
