#!/bin/bash
#
# Kivo hourly chime generator.
#
# Makes the sounds the clock plays on every full hour:
#
#   data/Repeater/head.wav           bell lead-in, a rising C major arpeggio
#   data/Repeater/bs00.wav .. bs23   Mandarin voice: "零点整", "一点整", ...
#
# The clock plays head.wav and then the file of the hour, one after the
# other, so both kinds are made at the same rate and about the same loudness.
# All files are 22050 Hz, 16-bit, mono PCM WAV.
#
# Usage (from any directory):
#
#   bash tools/artwork/make_chimes.sh
#
# Needs Debian packages: sox, espeak-ng (with espeak-ng-data).
# The output is deterministic: sox runs in repeatable mode (-R), so the dither
# noise is seeded the same way every time, and espeak-ng has no randomness.

set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
OUT="$ROOT/data/Repeater"
RATE=22050

for tool in sox espeak-ng; do
    command -v "$tool" >/dev/null || { echo "make_chimes: $tool is missing (apt-get install $tool)" >&2; exit 1; }
done

# The plain "cmn" voice reads the pinyin it looks up with English letter
# rules; the pinyin variant speaks it as Mandarin, tones and all.
VOICE="cmn-latn-pinyin"
espeak-ng --voices=cmn | grep -q "$VOICE" || { echo "make_chimes: espeak-ng voice $VOICE not found" >&2; exit 1; }

WORK="$(mktemp -d)"
trap 'rm -rf "$WORK"' EXIT

SOX=(sox -R -V2)
mkdir -p "$OUT"

# ---------------------------------------------------------------------------
# head.wav: four bell strokes, G4 C5 E5 G5, 0.24 s apart, left to ring out.
# A stroke is a handful of sine partials, each with its own exponential decay
# (fade type "l" falls by a constant number of dB per second); the higher
# partials die first, as on a struck metal bar.
# ---------------------------------------------------------------------------

HEAD_LEN=2.30

# ratio  gain   decay-length (s): how long the partial takes to fall ~100 dB
PARTIALS=(
    "1.000 1.00 5.0"
    "2.000 0.32 2.6"
    "3.000 0.10 1.4"
    "4.160 0.06 0.7"
    "5.430 0.03 0.4"
)

bell() {    # bell OUT FREQ GAIN
    local out=$1 freq=$2 gain=$3 parts=() i=0
    for p in "${PARTIALS[@]}"; do
        read -r ratio pgain decay <<<"$p"
        local f
        f=$(awk -v a="$freq" -v b="$ratio" 'BEGIN { printf "%.3f", a * b }')
        "${SOX[@]}" -n -r $RATE -b 32 -e float -c 1 "$WORK/p$i.wav" \
            synth "$decay" sine "$f" fade l 0.004 "$decay" "$decay" vol "$pgain"
        parts+=("$WORK/p$i.wav")
        i=$((i + 1))
    done
    # -m divides every input by their number; take back only as much as the
    # partials' summed gains (1.51) leave room for, then set the stroke's level
    "${SOX[@]}" -m "${parts[@]}" "$out" vol "$(awk -v n=${#parts[@]} -v g="$gain" 'BEGIN { print n * g / 1.6 }')"
}

NOTES=(
    "0.00 392.00 0.55"
    "0.24 523.25 0.55"
    "0.48 659.26 0.60"
    "0.72 783.99 0.75"
)

strokes=()
n=0
for note in "${NOTES[@]}"; do
    read -r at freq gain <<<"$note"
    bell "$WORK/b$n.wav" "$freq" "$gain"
    "${SOX[@]}" "$WORK/b$n.wav" "$WORK/s$n.wav" pad "$at" 0
    strokes+=("$WORK/s$n.wav")
    n=$((n + 1))
done

# mixed at the level -m gives, so that the overlapping strokes and the reverb
# never clip; "norm" at the end sets the level.  A small room around the
# bells, cut to length with a gentle tail fade.
"${SOX[@]}" -m "${strokes[@]}" "$WORK/head_raw.wav"
"${SOX[@]}" "$WORK/head_raw.wav" "$WORK/head_room.wav" highpass 120 reverb 28 50 60 100 8 remix -
"${SOX[@]}" "$WORK/head_room.wav" -b 16 -e signed-integer -r $RATE -c 1 "$OUT/head.wav" \
    trim 0 "$HEAD_LEN" fade q 0.002 "$HEAD_LEN" 0.45 norm -3

# ---------------------------------------------------------------------------
# bsNN.wav: the hour, spoken.  "两点整" is what people say for two o'clock;
# the other hours use the plain numerals.
# ---------------------------------------------------------------------------

HOURS=(零 一 两 三 四 五 六 七 八 九 十 十一
       十二 十三 十四 十五 十六 十七 十八 十九 二十 二十一 二十二 二十三)

for h in $(seq 0 23); do
    text="${HOURS[$h]}点整"
    file=$(printf "%s/bs%02d.wav" "$OUT" "$h")
    # f2: a clear, slightly higher voice; 150 words a minute, unhurried
    espeak-ng -v "$VOICE+f2" -s 150 -p 50 -w "$WORK/say.wav" "$text"
    # trim the silence at both ends (reverse, trim, reverse back), take away
    # rumble, even out the level, round off the edges and leave a short
    # breath of silence after the word so that the sound does not end abruptly
    "${SOX[@]}" "$WORK/say.wav" -e float "$WORK/word.wav" \
        silence 1 0.01 0.5% reverse silence 1 0.01 0.5% reverse gain -6 highpass 90
    len=$(sox --i -D "$WORK/word.wav")
    "${SOX[@]}" "$WORK/word.wav" -b 16 -e signed-integer -r $RATE -c 1 "$file" \
        norm -1 fade q 0.01 "$len" 0.04 pad 0.04 0.20
done

echo "make_chimes: wrote $OUT/head.wav and bs00.wav .. bs23.wav"
