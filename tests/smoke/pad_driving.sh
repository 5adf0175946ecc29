#!/usr/bin/env bash
# pad_driving.sh VELMORA_EXECUTABLE SOURCE_DIR
#
# A player with a gamepad, played by an input script through SDL's virtual joystick in the
# real game under Xvfb, read back from the statistics file's speed and heading lines (once a
# second of the game's clock, on a fixed frame step so every run drives alike):
#   - the pad is announced when it is plugged in and when it is pulled out;
#   - the stick half over turns the car at half the rate of a held arrow key;
#   - the right trigger a quarter down accelerates at a quarter of the key's rate;
#   - a pad pulled out at full throttle leaves the car coasting, never accelerating.
set -euo pipefail

exe=${1:?usage: pad_driving.sh VELMORA_EXECUTABLE SOURCE_DIR}
source_dir=${2:?usage: pad_driving.sh VELMORA_EXECUTABLE SOURCE_DIR}
# shellcheck source=../e2e/game_harness.sh
source "$source_dir/tests/e2e/game_harness.sh"
harness_start

# Frames of 10 ms of the game's clock; the script's times land on frames.
frame_step=0.01

# --- the pad drives ------------------------------------------------------------------------
harness_game_dir pad
# No computer cars to bump into; no dead zones, so the stick's half is half the amount and the
# trigger's quarter a quarter; and no coasting aid, which would brake the slow car between the
# pedal's release and the next speed line.
printf '[ai]\ndrivers=0\n[pad]\nstick_dead_zone=0\ntrigger_dead_zone=0\n[driving]\ncoast_to_stop=0\n' >"$work/pad/settings.ini"
# "Start Local Game" is the main menu's row at (315, 179); the car selection closes 5 s later,
# F9 counts 6 s down. The speed and heading lines come at whole seconds.
cat >"$work/pad.txt" <<EOF
1.0 pad attach
2.0 click 315 179
7.0 key F9
# running from 13 s: a held key, then the stick half over, each for half a second
15.0 hold Left 0.5
17.0 pad axis leftx -0.5
17.5 pad axis leftx 0
# each restart puts the car back on the grid at a stand, facing along the road; the speeds
# stay under the one friction starts at
18.5 key F9
# running from 24.5 s: 0.35 s of a held key
26.0 press Up 0.35
28.0 key F9
# running from 34 s: the trigger a quarter down for 1.4 s
36.0 pad axis righttrigger 0.25
37.4 pad axis righttrigger 0
39.0 pad axis righttrigger 1
40.0 pad detach
EOF
harness_run pad 300 VELMORA_INPUT_SCRIPT="$work/pad.txt" VELMORA_FRAME_STEP=$frame_step \
  VELMORA_STATS_FILE="$work/pad.stats" VELMORA_EXIT_AFTER_SECONDS=44
[ "$status" -eq 0 ] || fail "pad: the game exited with status $status"

python3 - "$work/pad.stats" "$work/pad.stdout" <<'PY' || fail "pad: the car did not drive as the pad said"
import sys

speeds, headings = [], []
for line in open(sys.argv[1]):
    words = line.split()
    if words[:1] == ["speed"]:
        speeds.append(int(words[1]))
    elif words[:1] == ["heading"]:
        headings.append(float(words[1]))
messages = [l.split(" ", 1)[1].strip() for l in open(sys.argv[2], encoding="cp1252", errors="replace")]
messages = [m[len("message: "):] for m in messages if m.startswith("message: ")]
problems = []
for wanted in ("Controller connected: Velmora script pad", "Controller disconnected: Velmora script pad"):
    if wanted not in messages:
        problems.append(f'no "{wanted}"')


def turned(before, after):
    return abs((headings[after] - headings[before] + 180.0) % 360.0 - 180.0)


# From the line a second before each input to the one after it: a line may come in the frame
# an input starts in.
key_turn, stick_turn = turned(14, 16), turned(16, 18)  # degrees in 0.5 s each
key_speed, trigger_speed = speeds[27] - speeds[25], speeds[38] - speeds[35]  # km/h
print(f"turn rate: key {key_turn / 0.5:.1f} deg/s, half stick {stick_turn / 0.5:.1f} deg/s, "
      f"ratio {stick_turn / key_turn:.3f}")
print(f"acceleration: key {key_speed / 0.35:.1f} km/h/s, quarter trigger {trigger_speed / 1.4:.1f} km/h/s, "
      f"ratio {(trigger_speed / 1.4) / (key_speed / 0.35):.3f}")
print("speeds after the pad left:", speeds[40:44])
if key_turn < 20:
    problems.append("the held key did not turn the car")
elif abs(stick_turn / key_turn - 0.5) > 0.03:
    problems.append("half stick did not turn at half the key's rate")
if key_speed < 10:
    problems.append("the held key did not accelerate the car")
elif abs((trigger_speed / 1.4) / (key_speed / 0.35) - 0.25) > 0.03:
    problems.append("a quarter trigger did not accelerate at a quarter of the key's rate")
if not speeds[40] > speeds[38]:
    problems.append("the full trigger did not accelerate")
if any(later > earlier for earlier, later in zip(speeds[41:44], speeds[42:44])) or speeds[43] >= speeds[41]:
    problems.append("the car kept accelerating after the pad was pulled out")
if problems:
    sys.exit("; ".join(problems))
PY
echo "pad: ok"
