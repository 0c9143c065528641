#!/usr/bin/env bash
# Saves a picture of the clock (the default theme, at 200,150) as each Wayland
# session shows it, for people to look at: FOLDER/clock-<compositor>.png for
# every runner tests/run-in-<compositor>.sh there is. A session that cannot
# start here is named and left out.
#   scripts/screenshots-wayland.sh [folder]     (default build/screenshots/wayland)
# Builds the clock in build/ first.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
out=$(mkdir -p "${1:-$top/build/screenshots/wayland}" && cd "${1:-$top/build/screenshots/wayland}" && pwd)
cmake --build "$top/build" --target KivoClock kivo_wl_virtual_input >/dev/null
# The sessions may run as another user (sway as nobody): the pictures come
# through a folder anyone may write to.
stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
chmod 777 "$stage"
cat >"$stage/take.sh" <<'EOF'
#!/usr/bin/env bash
# take.sh TOP PICTURE: the clock started in a folder of its own, its picture
# taken once it is up.
set -euo pipefail
top=$1 picture=$2
work=$(mktemp -d)
trap 'kill "$clock" 2>/dev/null || true; wait 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -m 700 "$work/run" "$work/home"
cp -r "$top/data/Skin" "$work/"
printf '[位置]\nX=200\nY=150\n' >"$work/KivoConfig.ini"
(cd "$work" && HOME="$work/home" XDG_RUNTIME_DIR="$work/run" exec "$top/build/bin/KivoClock") >"$work/log" 2>&1 &
clock=$!
for _ in $(seq 100); do
  [ -S "$work/run/KivoClock/clock.sock" ] && break
  sleep 0.1
done
[ -S "$work/run/KivoClock/clock.sock" ] || { echo "the clock did not start:" >&2; cat "$work/log" >&2; exit 1; }
# Drawn by then; the pointer's arrow hangs off the bottom-right corner.
if [ -n "${KIVO_TEST_POINTER:-}" ]; then "$KIVO_TEST_POINTER" move 1279 799 || true; fi
sleep 1.5
"$KIVO_TEST_SHOT" "$picture"
EOF
chmod 755 "$stage/take.sh"
status=0
for runner in "$top"/tests/run-in-*.sh; do
  compositor=$(basename "$runner" .sh)
  compositor=${compositor#run-in-}
  [ "$compositor" = x11 ] && continue
  result=0
  KIVO_WL_INPUT="$top/build/tests/kivo_wl_virtual_input" \
    "$runner" -- "$stage/take.sh" "$top" "$stage/clock-$compositor.png" >"$stage/$compositor.log" 2>&1 || result=$?
  case "$result" in
    0) cp "$stage/clock-$compositor.png" "$out/" && echo "$compositor: $out/clock-$compositor.png" ;;
    77) echo "$compositor: skipped, $(grep -m1 '^SKIPPED' "$stage/$compositor.log" || echo 'the session did not start')" ;;
    *) echo "$compositor: FAILED ($result)"; cat "$stage/$compositor.log"; status=1 ;;
  esac
done
exit $status
