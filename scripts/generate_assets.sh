#!/usr/bin/env bash
# Builds the asset generators and remakes everything they make under data/, then checks the
# course and the sounds. The output is deterministic: rerunning gives the same files.
#
# Usage: scripts/generate_assets.sh [BUILD_DIR]   (default: build-assets in the repository)
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build-assets}"
data="$root/data"

# Only the tools are needed here, so leave out the parts that need a window, tests or benchmarks.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DVELMORA_GAME=OFF -DVELMORA_TESTS=OFF -DVELMORA_BENCH=OFF -DVELMORA_FUZZ=OFF >/dev/null
cmake --build "$build" --target velmora_tools
tools="$build/tools"

mkdir -p "$data/sound"

# The courses come first: the terrain is shaped around the default one.
"$tools/make_default_course" "$data/map1.dat"
"$tools/check_course" "$data/map1.dat"
"$tools/make_terrain" "$data/map1.dat" "$data/terrain2.bmp"
mkdir -p "$data/courses"
"$tools/make_race_courses" "$data/courses"
for course in "$data/courses"/*.dat; do "$tools/check_course" "$course"; done

"$tools/make_snow_texture" "$data/snow512.jpg"
"$tools/make_detail_map" "$data/detailmap.jpg"
"$tools/make_moon" "$data/moon.bmp"
"$tools/make_flare" "$data/flare1.bmp"
"$tools/make_asphalt" "$data/asphalt.jpg"
"$tools/make_gui_skin" "$data/gui.png"
"$tools/make_goal_banner" "$data/goalline.png"
"$tools/make_icon" "$root/packaging/velmora.png"
"$tools/make_brick_walls" "$data/tiiliseina2.jpg" "$data/tiiliseina3.jpg"

"$tools/make_wind_sound" "$data/ChillyWind.mp3"
"$tools/make_howl_sound" "$data/howl.mp3"
"$tools/make_brake_sound" "$data/sound/car_brake.wav"
"$tools/make_engine_loop" "$data/sound/car3.wav"
"$tools/check_sounds" "$data/ChillyWind.mp3" "$data/howl.mp3" "$data/sound/car_brake.wav" \
  --loop "$data/sound/car3.wav"

echo "Assets written to $data ($(du -sh "$data" | cut -f1))."
