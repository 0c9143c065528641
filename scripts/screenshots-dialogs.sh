#!/usr/bin/env bash
# Saves a picture of every dialog of both programs, every page and state of
# it, under zh_CN.UTF-8 at screen scale 1 and 2, for people to look at:
#   build/screenshots/dialogs/scale-1/*.png and scale-2/*.png
# Needs a build (./scripts/build.sh). Extra arguments: other locales to add
# (as LANG values), saved into folders of their own.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
program="$top/build/tests/kivo_dialog_layout_tests"
[ -x "$program" ] || { echo "build first: ./scripts/build.sh" >&2; exit 1; }
out="$top/build/screenshots/dialogs"
for locale in zh_CN.UTF-8 "$@"; do
  for scale in 1 2; do
    dir="$out/scale-$scale"
    [ "$locale" = zh_CN.UTF-8 ] || dir="$out/$locale-scale-$scale"
    rm -rf "$dir" && mkdir -p "$dir"
    # Twice the scale on a screen of twice the pixels, as such laptops have.
    screen=1280x800x24
    [ "$scale" = 1 ] || screen=2560x1600x24
    env -u LC_ALL -u LANGUAGE -u LC_MESSAGES LANG="$locale" KIVO_LAYOUT_LOCALE="$locale" KIVO_DIALOG_SHOTS="$dir" \
      GDK_SCALE="$scale" KIVO_X11_SCREEN="$screen" \
      "$top/tests/run-in-x11.sh" --wm -- "$program" --gtest_filter='DialogLayout.EveryDialog*' >"$dir/run.log" 2>&1 ||
      echo "layout problems found at scale $scale ($locale): see $dir/run.log" >&2
    echo "$dir: $(ls "$dir"/*.png | wc -l) pictures"
  done
done
