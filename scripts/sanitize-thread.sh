#!/usr/bin/env bash
# Builds the console reminder tests with ThreadSanitizer into build-tsan/
# (no window code at all, so it is quick) and runs them, stopping at the
# first data race. Extra arguments go to CMake's configure step. Exits
# non-zero on a race or a failed test.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
build=$top/build-tsan
jobs=${KIVO_JOBS:-2}
tests=(kivo_schedule_inbox_tests kivo_remind_tests)

started=$(date +%s)
echo "== configure and build ($build)"
cmake -S "$top" -B "$build" -DKIVO_TSAN=ON -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$build" -j"$jobs" --target "${tests[@]}" >/dev/null
echo "   built in $(($(date +%s) - started)) s"

export TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 ${TSAN_OPTIONS:-}"
mkdir -p "$build/logs"
failed=()
summary=()
for t in "${tests[@]}"; do
  log=$build/logs/$t.log
  t0=$(date +%s)
  if "$build/tests/$t" >"$log" 2>&1; then
    status="ok ($(grep -c '^\[       OK \]' "$log") tests)"
  else
    status="FAILED (see $log)"
    failed+=("$t")
    grep -E '^(WARNING: ThreadSanitizer|SUMMARY|\[  FAILED  \])' "$log" | head -5 | sed 's/^/     /' || true
  fi
  summary+=("$(printf '%-28s %4d s  %s' "$t" $(($(date +%s) - t0)) "$status")")
done

echo "== ThreadSanitizer"
printf '   %s\n' "${summary[@]}"
echo "   total $(($(date +%s) - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "no data races"
