#pragma once
// KivoClock's command line, for scripts and checks: the reminders of a span
// of days, and adding one, in the working folder's "Task.dat". It runs
// before the toolkit starts, so it needs no display, and it leaves a running
// clock alone: no per-user lock, no endpoint, no settings; the clock reads a
// reminder added here as it reads any change of the file.

namespace kivo {

// Whether the arguments ask for the command line (--agenda, --add, --help)
// rather than for the clock.
bool WantsCommandLine(int argc, char** argv);

// Runs it; the exit code: 0 done, 1 the reminders could not be read or
// written, 2 bad arguments (then nothing was written).
int RunCommandLine(int argc, char** argv);

}  // namespace kivo
