#pragma once
// Event pumping for GUI tests (the test main keeps an event loop active).

#include <functional>

namespace kivo::test {

// Runs the toolkit's events for about this long.
void Pump(int milliseconds);
// Runs events until done() or the time-out; returns done().
bool PumpUntil(const std::function<bool()>& done, int timeoutMs = 5000);

}  // namespace kivo::test
