#!/usr/bin/env bash
# Builds and runs every benchmark on private virtual displays and prints
# their figures: composing and pushing pictures, loading the day's
# reminders, starting the programs, and the idle cost next to conky. Not part
# of the test suite. Arguments go to kivo_bench (--benchmark_filter=...).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/setup-debian.sh"
"$top/scripts/build.sh"
"$top/tests/run-in-x11.sh" -- "$top/build/bench/kivo_bench" "$@"
echo
"$top/tests/run-in-x11.sh" --composite -- "$top/build/bench/kivo_startup_bench" 2>/dev/null
echo
"$top/bench/idle.sh" 2>/dev/null
