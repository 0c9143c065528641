#pragma once
// Move-only owner of a POSIX file descriptor (see core/unique_handle.h).

#include "core/unique_handle.h"

namespace kivo::platform {

using kivo::UniqueFd;

}  // namespace kivo::platform
