#pragma once
// Looks at a Wayland session from outside the program under test, through
// the commands its runner (tests/run-in-<compositor>.sh) exports:
//   KIVO_TEST_COMPOSITOR  the compositor's name (sway, kwin, gnome)
//   KIVO_TEST_SHOT        "$KIVO_TEST_SHOT out.png" writes the whole screen
//   KIVO_TEST_POINTER     "move X Y" (the session's logical coordinates),
//                         "press|release|click [1|2|3]"
// Each call runs the command and waits for it.

#include "core/picture.h"

#include <string>

namespace kivo::test {

// The runner's compositor; empty outside one.
std::string Compositor();

// The whole screen as the compositor shows it; empty when it cannot be taken.
kivo::Picture CompositorShot();

bool PointerMove(int x, int y);
bool PointerPress(int button = 1);
bool PointerRelease(int button = 1);
bool PointerClick(int button = 1);

}  // namespace kivo::test
