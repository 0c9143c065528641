#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs each for
# a bounded time (seconds per target, default 30) on a throw-away copy of its
# seed corpus in fuzz/corpus/, after running every kept crash input of
# fuzz/regressions/<target>/ once. The repository's corpus never grows here.
# Inputs that crash are kept in build-fuzz/artifacts/, logs in
# build-fuzz/logs/. Exits non-zero when any target crashes or fails to run.
# A crash input replays with: build-fuzz/fuzz/fuzz_<target> <file>; once the
# code is fixed it goes to fuzz/regressions/<target>/ for good.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-30}
jobs=${KIVO_JOBS:-2}
build=$top/build-fuzz
targets=(clock_skin tip_skin settings sntp program_line shared_block tip_handoff)

case $seconds in
  '' | *[!0-9]*) echo "usage: $0 [seconds-per-target]" >&2; exit 2 ;;
esac

started=$(date +%s)
echo "== configure and build ($build)"
cmake -S "$top" -B "$build" -DKIVO_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$jobs" --target $(printf 'fuzz_%s ' "${targets[@]}") >/dev/null
echo "   built in $(($(date +%s) - started)) s"

# The savers fsync every file they replace; on tmpfs that costs nothing.
base=/dev/shm
[ -d "$base" ] && [ -w "$base" ] || base=${TMPDIR:-/tmp}
work=$(mktemp -d "$base/kivo-fuzz.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$build/artifacts" "$build/logs"
mkdir -p "$build/artifacts" "$build/logs"

dict_of() {
  case $1 in
    clock_skin | tip_skin) echo "-dict=$top/fuzz/skin.dict" ;;
    settings) echo "-dict=$top/fuzz/settings.dict" ;;
  esac
}

failed=()
summary=()
for t in "${targets[@]}"; do
  bin=$build/fuzz/fuzz_$t
  log=$build/logs/$t.log
  # Each target works in its own folder under $work (made and removed by the
  # target); paths given to it must be absolute, as it changes folder.
  mkdir -p "$work/tmp-$t"
  common=(-timeout=10 -rss_limit_mb=2048 "-artifact_prefix=$build/artifacts/$t-")
  dict=$(dict_of "$t")
  t0=$(date +%s)
  status=ok

  regressions=()
  if [ -d "$top/fuzz/regressions/$t" ]; then
    mapfile -t regressions < <(find "$top/fuzz/regressions/$t" -type f | sort)
  fi
  if [ ${#regressions[@]} -gt 0 ] &&
    ! TMPDIR=$work/tmp-$t timeout 600 "$bin" "${common[@]}" "${regressions[@]}" </dev/null >"$log" 2>&1; then
    status="REGRESSION (see $log)"
  fi

  runs=-
  if [ "$status" = ok ]; then
    cp -r "$top/fuzz/corpus/$t" "$work/corpus-$t"
    # stdin is closed: a skin may name /dev/stdin as its picture.
    if TMPDIR=$work/tmp-$t timeout $((seconds * 2 + 120)) "$bin" "${common[@]}" $dict \
      -max_total_time="$seconds" -print_final_stats=1 "$work/corpus-$t" </dev/null >>"$log" 2>&1; then
      runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -1)
    else
      status="CRASH (see $log, input in $build/artifacts/)"
    fi
  fi
  [ "$status" = ok ] || failed+=("$t")
  summary+=("$(printf '%-14s %3d regression inputs  %9s runs  %4d s  %s' "$t" "${#regressions[@]}" "$runs" \
    $(($(date +%s) - t0)) "$status")")
done

echo "== fuzzing, $seconds s per target"
printf '   %s\n' "${summary[@]}"
echo "   total $(($(date +%s) - started)) s"
if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}" >&2
  exit 1
fi
echo "all targets ran clean"
