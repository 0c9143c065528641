#!/usr/bin/env bash
# Run as root: the suites whose tests once skipped for a normal user (the
# per-user channels and the clock programs under libfaketime) once more as an
# unprivileged user, so that the path a developer's machine takes stays
# tested. Tests that need root there skip and are named; a failure fails.
#   test-unprivileged.sh BUILD_DIR
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "$1" && pwd)
[ "$(id -u)" = 0 ] || { echo "test-unprivileged.sh runs as root" >&2; exit 2; }
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
chmod 755 "$tmp"
status=0
# suite  runner-args  gtest filter
while read -r suite runner filter; do
  home=$(mktemp -d -p "$tmp")
  mkdir -m 700 "$home/run"
  chown -R nobody:nogroup "$home"
  log="$home/log"
  result=0
  # shellcheck disable=SC2086
  (cd "$home" && env HOME="$home" XDG_RUNTIME_DIR="$home/run" \
    setpriv --reuid=nobody --regid=nogroup --clear-groups \
    "$top/tests/run-in-x11.sh" ${runner#-} -- "$build/tests/$suite" --gtest_filter="$filter") >"$log" 2>&1 || result=$?
  case "$result" in
    0) echo "unprivileged $suite ($filter): passed" ;;
    77) echo "unprivileged $suite ($filter): passed, some skipped:"
        grep '^\[  SKIPPED \] .*(' "$log" | sed 's/^/  /' || true ;;
    *) echo "unprivileged $suite ($filter): FAILED ($result)"; cat "$log"; status=1 ;;
  esac
done <<'SUITES'
kivo_platform_tests - EndpointTest.*:SharedBlockTest.*
kivo_clock_hostile_tests - *.OldWorldWritableNamesPlantedByAnotherUserChangeNothing:*.AClockWithoutItsFolderSaysSoAndStillShowsReminders
SUITES
exit "$status"
