#!/usr/bin/env bash
# Runs a test command as a user without any privilege: as root through
# setpriv as nobody (uid 65534), with a home and a runtime folder of its own;
# as anyone else as it stands. Exits 77 (skipped) when nobody cannot reach
# the command, for instance in a build folder only root may enter.
#   run-unprivileged.sh command args...
set -euo pipefail
if [ "$(id -u)" != 0 ]; then exec "$@"; fi
nobody=65534
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 700 "$home/run"
chown -R "$nobody:$nobody" "$home"
as_nobody=(setpriv --reuid="$nobody" --regid="$nobody" --clear-groups --inh-caps=-all
  env HOME="$home" XDG_RUNTIME_DIR="$home/run")
for f in "$@"; do
  if [[ $f == /* && -e $f ]] && ! (cd "$home" && "${as_nobody[@]}" test -r "$f"); then
    echo "skipped: user $nobody cannot read $f" >&2
    exit 77
  fi
done
cd "$home"
status=0
"${as_nobody[@]}" "$@" || status=$?
exit "$status"
