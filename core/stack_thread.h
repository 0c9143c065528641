#pragma once
// Running a job on a thread whose stack size is chosen (std::thread cannot
// choose it), for work whose depth of calls is bounded but large.

#include <cstddef>
#include <functional>

namespace kivo {

// Runs job on a new thread with a stack of stackBytes and waits for it; an
// exception it throws comes out here. False, with job not run, when no such
// thread can be made.
bool RunWithStack(size_t stackBytes, const std::function<void()>& job);

}  // namespace kivo
