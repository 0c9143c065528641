#!/usr/bin/env bash
# Builds and runs the benchmarks on a private virtual display and prints
# their figures. Not part of the test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/build.sh"
exec "$top/tests/run-in-x11.sh" -- "$top/build/bench/kivo_bench" "$@"
