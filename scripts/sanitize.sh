#!/usr/bin/env bash
# Builds the programs and the whole test suite with AddressSanitizer and
# UndefinedBehaviorSanitizer into build-asan/ and runs the suite there. Extra
# arguments go to ctest.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cmake -S "$top" -B "$top/build-asan" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKIVO_SANITIZE=ON >/dev/null
cmake --build "$top/build-asan" -j"$(nproc)"
# Leak reports are off: the toolkit, fontconfig and GLib keep their caches
# for the life of a process on purpose, and they would drown ours. Tests that
# fake the time preload libfaketime, which comes before the sanitizer's
# runtime in the list of libraries.
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1:verify_asan_link_order=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$top/scripts/run-ctest.sh" "$top/build-asan" "$@"
