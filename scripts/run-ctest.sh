#!/usr/bin/env bash
# Runs ctest in a build folder and names the tests it skipped. With
# KIVO_NO_SKIP=1 (CI) a skipped test fails the run: there every test can run.
#   run-ctest.sh BUILD_DIR [ctest arguments...]
set -euo pipefail
build=$1
shift
junit=$(mktemp)
trap 'rm -f "$junit"' EXIT
status=0
(cd "$build" && ctest --output-on-failure --output-junit "$junit" "$@") || status=$?
skipped=$(grep -oE '<testcase name="[^"]*"[^>]*status="(notrun|skipped)"' "$junit" | sed 's/<testcase name="\([^"]*\)".*/\1/' || true)
if [ -n "$skipped" ]; then
  echo "Skipped (see each test's output for why):"
  echo "$skipped" | sed 's/^/  /'
  if [ "${KIVO_NO_SKIP:-0}" = 1 ] && [ "$status" = 0 ]; then
    echo "KIVO_NO_SKIP=1: no test may be skipped here" >&2
    status=1
  fi
fi
exit "$status"
