#!/usr/bin/env bash
# Takes docs/screenshot-menu.png: the demo in a real window under Xvfb at
# scale 1 with its "画面" menu pulled down, as the screen shows it.
set -euo pipefail
cd "$(dirname "$0")/.."
out=${1:-docs/screenshot-menu.png}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -r examples/demo "$work/demo"
(cd "$work/demo" && rm -f gloval.sav envdata kidoku.dat save*.dat)
# A click skips the opening video.
printf '700 click 320 240\n2500 menuclick 画面\n' >"$work/replay.txt"
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
"$1" --scale 1 --input "$2" --until-ms 6000 "$3" &
pid=$!
sleep 5
ffmpeg -loglevel error -y -f x11grab -draw_mouse 0 -video_size 1024x768 -i "$DISPLAY" -frames:v 1 \
  -vf "crop=640:499:192:134" "$4"
wait "$pid"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1024x768x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$work/inner.sh" "$(realpath build/qandor)" "$work/replay.txt" "$work/demo" "$(realpath -m "$out")"
echo "wrote $out"
