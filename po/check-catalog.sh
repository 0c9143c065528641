#!/usr/bin/env bash
# Builds one catalog and refuses an incomplete one: msgfmt --check verifies
# the header and that each translation takes the same format arguments as its
# source text; any untranslated or fuzzy entry fails the build, so a shown
# text never silently falls back to Simplified Chinese.
# Usage: check-catalog.sh MSGFMT LANG.po OUT.mo
set -euo pipefail
msgfmt=$1 po=$2 mo=$3
mkdir -p "$(dirname "$mo")"
stats=$(LC_ALL=C "$msgfmt" --check --statistics -o "$mo.tmp" "$po" 2>&1) || {
  echo "$stats" >&2
  rm -f "$mo.tmp"
  exit 1
}
if [[ $stats == *fuzzy* || $stats == *untranslated* ]]; then
  echo "$po: incomplete catalog: $stats" >&2
  rm -f "$mo.tmp"
  exit 1
fi
# Catalogs start as copies of the sources (msginit does that for English): a
# language not written in Chinese characters must not show any.
lang=$(basename "$po" .po)
if [[ $lang != zh* && $lang != ja* ]] &&
  msgcat --no-wrap "$po" | LC_ALL=C.UTF-8 grep -nP '^msgstr.*[\x{3000}-\x{9FFF}\x{FF00}-\x{FFEF}]' >&2; then
  echo "$po: untranslated Chinese texts (above)" >&2
  rm -f "$mo.tmp"
  exit 1
fi
mv "$mo.tmp" "$mo"
