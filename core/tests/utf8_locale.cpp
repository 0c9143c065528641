// The programs run with a UTF-8 character type (they set it at start); the
// tests run the same way.
#include "core/region.h"

namespace {
const bool kUtf8 = (kivo::EnsureUtf8CharacterType(), true);
}
