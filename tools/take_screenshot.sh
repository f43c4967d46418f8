#!/usr/bin/env bash
# Takes docs/screenshot.png: the demo played in a real window under Xvfb,
# clicked through to its story page, as the window shows it at scale 1.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/demo "$work/demo"
# A click skips the opening video.
echo "700 click 320 240" >"$work/replay.txt"
for i in $(seq 0 7); do echo "$((1500 + 1500 * i)) click 320 240"; done >>"$work/replay.txt"
echo "12800 shot $work/shot.png" >>"$work/replay.txt"
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  build/qandor --scale 1 --input "$work/replay.txt" --until-ms 13000 "$work/demo"
cp "$work/shot.png" "$out"
echo "wrote $out"
