#!/usr/bin/env bash
# Sets everything up, builds and runs the whole test suite.
set -euo pipefail
top=$(cd "$(dirname "$0")" && pwd)
"$top/scripts/setup-debian.sh"
"$top/scripts/build.sh"
cd "$top/build"
ctest --output-on-failure
