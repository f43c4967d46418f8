#!/usr/bin/env bash
# The menu bar in a real window under Xvfb: the replay chooses items through
# the drawn bar (text speed, display style, full screen and back, the volume
# dialog). The settings the window run ends with (envdata) must be those of
# the headless run, which posts the same items, and the window must show the
# headless run's picture right below the bar. Exits 77 without Xvfb.
#   run_menu_check.sh PROGRAM GAME_DIR REPLAY
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null || ! command -v ffmpeg >/dev/null; then
  echo "SKIPPED: Xvfb or ffmpeg is not installed"
  exit 77
fi
program=$(realpath "$1")
game=$(realpath "$2")
replay=$(realpath "$3")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for name in headless window; do cp -r "$game" "$work/$name"; done

(cd "$work" && timeout 60 "$program" --headless --input "$replay" --screenshot headless.png headless \
   >headless.out 2>&1) || { echo "the headless run failed:" >&2; cat "$work/headless.out" >&2; exit 1; }

cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Inside xvfb-run: the game, and a picture of the screen while it waits.
program=$1 replay=$2 work=$3
"$program" --scale 1 --input "$replay" "$work/window" >"$work/window.out" 2>&1 &
pid=$!
sleep 8.5
ffmpeg -loglevel error -f x11grab -draw_mouse 0 -video_size 1280x1024 -i "$DISPLAY" -frames:v 1 "$work/grab.png"
wait "$pid"
echo $? >"$work/window.status"
INNER
chmod +x "$work/inner.sh"
xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  "$work/inner.sh" "$program" "$replay" "$work"
status=$(cat "$work/window.status" 2>/dev/null || echo none)
if [ "$status" != 0 ]; then
  echo "the window run ended with status $status:" >&2
  cat "$work/window.out" >&2
  exit 1
fi
failed=0
if ! cmp -s "$work/headless/envdata" "$work/window/envdata"; then
  echo "--- the settings differ between the headless and the window run" >&2
  failed=1
fi
# The 640 x 480 window is centred on the screen; the 19-pixel bar is above
# the game's screen.
raw() { ffmpeg -loglevel error -i "$1" ${2:+-vf "$2"} -f rawvideo -pix_fmt rgb24 -; }
if ! cmp -s <(raw "$work/headless.png") <(raw "$work/grab.png" "crop=640:480:320:281"); then
  keep=${TMPDIR:-/tmp}/qandor-menu-check-$$
  mkdir -p "$keep" && cp "$work/headless.png" "$work/grab.png" "$keep/"
  echo "--- the window does not show the headless picture below the bar; kept in $keep" >&2
  failed=1
fi
[ $failed = 0 ] && echo "menu items chosen through the bar match the headless run; the picture lies below the bar"
exit $failed
