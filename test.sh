#!/usr/bin/env bash
# Sets everything up, checks the formatting (clang-format 14), builds and
# runs the whole test suite, then the same
# suite under AddressSanitizer and UndefinedBehaviorSanitizer, the reminder
# loader under ThreadSanitizer and every fuzz target for a bounded time.
#   ./test.sh           everything (what CI runs)
#   ./test.sh --quick   the test suite alone
# Skipped tests are named at the end of each run; KIVO_NO_SKIP=1 (CI) makes
# them fail it, and as root it also runs the suites that need no root as an
# unprivileged user.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup-debian.sh"
"$top/scripts/check-format.sh"
"$top/scripts/build.sh"
"$top/scripts/run-ctest.sh" "$top/build"
if [ "$(id -u)" = 0 ]; then "$top/scripts/test-unprivileged.sh" "$top/build"; fi
if [ "${1:-}" != "--quick" ]; then
  "$top/scripts/sanitize.sh"
  "$top/scripts/sanitize-thread.sh"
  "$top/scripts/fuzz.sh"
fi
