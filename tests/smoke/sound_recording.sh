#!/usr/bin/env bash
# sound_recording.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# Records what the real game plays at the start of a race, through OpenAL Soft's wave-file
# backend (no sound card needed), and checks the recording:
#   - it is not silent: the engine idles from the start;
#   - after F9 the count-down "6" to "1" and "Go" are spoken: short bursts in the speech band
#     (2.8 to 4 kHz), about a second apart, well above the idling engine there and standing
#     out from the slower ambient wind (without speech none are found);
#   - the engine's pitch follows the car's speed: the engine sample (car3.wav, fundamental
#     45 Hz at 22050 Hz) plays at 45 Hz while the car stands, and its fundamental rises by
#     about half once the car, with Up held, nears its top speed.
# The course is tests/smoke/data/e2e_course.dat: a long straight road, so nothing slows the
# car down. The game's clock runs at real speed, as the recording does.
#
# Set VELMORA_SMOKE_ARTIFACTS=<folder> to keep the recording there for a listen.
set -euo pipefail

exe=${1:?usage: sound_recording.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: sound_recording.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

# The analysis needs numpy, which Debian installs for its own python3.
analyser=""
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c "import numpy" 2>/dev/null; then
    analyser=$candidate
    break
  fi
done
[ -n "$analyser" ] || fail "numpy is missing (scripts/install_deps.sh installs python3-numpy)"

harness_game_dir sound "$source_dir/tests/smoke/data/e2e_course.dat"
# This game races alone: no computer drivers. The probe below hears speech between 2.8 and
# 4 kHz: Afrikaans numbers carry well in that band, while English "four", "two" and "go"
# hardly reach it, so the run speaks with espeak-ng's Afrikaans voice, chosen as a player
# would in Options.
voice=$(python3 "$source_dir/tests/e2e/espeak_voice_index.py" af) || fail "no Afrikaans voice to speak with"
printf '[ai]\ndrivers=0\n[General]\nSpeechEngine=%s\n' "$voice" >"$work/sound/settings.ini"
recording="$work/race_start.wav"
# OpenAL Soft reads this file when the game opens its sound device, and from then on writes
# everything it mixes into the wave file, in real time.
cat >"$work/alsoft.conf" <<EOF
[general]
drivers=wave
channels=stereo
sample-type=int16
frequency=44100
hrtf=false
[wave]
file=$recording
EOF

# Times of the game's clock from the start of the loop: "Start Local Game" makes F9 act; F9
# at 2.5 s starts the count-down, spoken each second until "Go" at 8.5 s (the words may come
# late on a busy machine); Up is held from 10.5 s to 14.5 s, by when the car has about reached
# its top speed.
cat >"$work/sound.txt" <<EOF
2.0 click 315 179
2.5 key F9
10.5 hold Up 4.0
EOF
harness_run sound 120 ALSOFT_CONF="$work/alsoft.conf" VELMORA_INPUT_SCRIPT="$work/sound.txt" \
  VELMORA_EXIT_AFTER_SECONDS=15.5
[ "$status" -eq 0 ] || fail "the game exited with status $status"
[ -s "$recording" ] || fail "OpenAL Soft wrote no recording (no wave backend?)"
grep -qF "message: GO! GO! GO!" "$work/sound.stdout" || fail "the race did not start"
echo "recorded in ${elapsed} s"

"$analyser" - "$source_dir/tests/e2e" "$recording" <<'PY' || fail "the recording is not what the game should play"
import sys

import numpy as np

sys.path.insert(0, sys.argv[1])
from wave_probe import band_levels, bursts, fundamental, onset, read_mono

samples, rate = read_mono(sys.argv[2])
problems = []

def check(ok, what):
    print(("ok:   " if ok else "FAIL: ") + what)
    if not ok:
        problems.append(what)

length = len(samples) / rate
loudness = float(np.sqrt(np.mean(samples ** 2)))
check(length > 10, f"the recording lasts {length:.1f} s")
check(loudness > 0.01, f"it is not silent (RMS {loudness:.3f})")
start = onset(samples, rate)
if start is None:
    sys.exit("nothing was played")

# The first sound is the engine, started by the car's first sound refresh about half a second
# into the loop (later on a slow machine): that fixes the game's clock on the recording well
# enough for windows of a second.
def at(game_seconds):
    return start - 0.5 + game_seconds

# The engine idles alone for a second and more before F9 (2.5 s); after it come the
# count-down's six numbers and "Go" (8.5 s), each a short burst in the speech band that
# stands out from the sound around it and from the idling engine.
frame = 0.05
levels = band_levels(samples, rate, 2800, 4000, frame)
engine_alone = float(np.median(levels[int((start + 0.2) / frame):int((start + 1.4) / frame)]))
spoken = bursts(levels, frame, at(2.4), at(10.5), 6, 10, engine_alone)
offsets = ", ".join(f"{t - at(2.5):.1f}" for t in spoken)
check(len(spoken) >= 5, f"the count-down is spoken: {len(spoken)} bursts, at {offsets} s after F9")
if len(spoken) >= 2:
    gaps = np.diff(spoken)
    check(0.5 <= float(np.median(gaps)) <= 1.5, f"about a second apart (median {np.median(gaps):.2f} s)")

# The engine: 45 Hz standing, higher once Up has been held a while.
standing = fundamental(samples, rate, start + 0.2, start + 1.4)
moving_off = fundamental(samples, rate, at(10.7), at(11.5))
fast = fundamental(samples, rate, at(13.6), at(14.5))
check(42 <= standing <= 48, f"the idling engine plays at {standing:.2f} Hz (the sample's own 45 Hz)")
check(fast > moving_off, f"the pitch rises with speed: {moving_off:.2f} Hz moving off, {fast:.2f} Hz fast")
check(1.3 <= fast / standing <= 1.55, f"near top speed the pitch is {fast / standing:.2f} times the idle")
if problems:
    sys.exit(f"{len(problems)} checks failed")
PY

harness_keep_artifacts
echo "PASS: the engine idles and speeds up in pitch, and the count-down is spoken"
