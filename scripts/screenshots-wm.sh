#!/usr/bin/env bash
# Saves pictures of the clock (both themes), the reminder pop-up (both themes)
# and the tip editor's preview as each window manager shows them, with and
# without a compositor, for people to look at:
#   scripts/screenshots-wm.sh [folder]     (default build/screenshots/wm)
# Builds the window-manager tests in build/ first; their checks run as well.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build/screenshots/wm}" && cd "${1:-$top/build/screenshots/wm}" && pwd)
cmake --build "$top/build" --target kivo_clock_wm_tests kivo_tip_wm_tests >/dev/null
status=0
for run in openbox xfwm4 metacity "xfwm4 --composite" "openbox --composite"; do
  read -r wm extra <<<"$run"
  echo "== $wm ${extra:-}"
  for t in "kivo_clock_wm_tests --gtest_filter=*ShowsOnlyTheSkin*" "kivo_tip_wm_tests"; do
    read -r program filter <<<"$t"
    KIVO_SCREENSHOT_DIR=$out "$top/tests/run-in-x11.sh" --wm="$wm" ${extra:+$extra} -- \
      "$top/build/tests/$program" ${filter:+$filter} --gtest_brief=1 || status=1
  done
done
ls "$out"
exit $status
