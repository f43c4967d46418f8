#!/usr/bin/env bash
# Runs one game with one replay twice, headless and in a real window under
# Xvfb (SDL's x11 driver), and checks that both runs end with the same
# screenshot and the same variables: the two backends share every line of
# engine code. Exits 77 (ctest: skipped) when Xvfb is not installed.
#   run_window_check.sh PROGRAM GAME_DIR REPLAY_FILE UNTIL_MS
set -uo pipefail
if [ $# -ne 4 ]; then echo "usage: run_window_check.sh PROGRAM GAME_DIR REPLAY UNTIL_MS" >&2; exit 2; fi
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed (bash tools/setup.sh installs xvfb and xauth)"
  exit 77
fi

program=$(realpath "$1")
game=$(realpath "$2")
replay=$(realpath "$3")
until_ms=$4

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

run() {  # run NAME [launcher...]: one run on a fresh copy of the game
  local name=$1
  shift
  mkdir -p "$work/$name"
  cp -r "$game" "$work/$name/game"
  # State files a player's own run left in the game folder are not part of it.
  (cd "$work/$name/game" && rm -f gloval.sav envdata kidoku.dat save*.dat Qnllog.dat Qnflog.dat)
  (cd "$work/$name" && timeout 90 "$@" "$program" ${headless:+--headless} \
      --input "$replay" --until-ms "$until_ms" \
      --screenshot shot.png --dump-vars vars.json game >stdout.txt 2>stderr.txt)
  echo $? >"$work/$name/status"
}

headless=1 run headless
# In a sanitizer build the X11, D-Bus and Mesa libraries that SDL loads keep
# a few allocations to the end; leak checking of the engine is the headless
# run's job.
headless='' run window xvfb-run -a -s "-screen 0 1280x1024x24 -nolisten tcp" \
  env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
  ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

failed=0
for name in headless window; do
  status=$(cat "$work/$name/status")
  if [ "$status" != 0 ]; then
    echo "--- the $name run ended with status $status; its standard error:" >&2
    cat "$work/$name/stderr.txt" >&2
    failed=1
  fi
done
[ $failed = 0 ] || exit 1

if ! cmp -s "$work/headless/vars.json" "$work/window/vars.json"; then
  echo "--- the variables differ between the headless and the window run:" >&2
  diff "$work/headless/vars.json" "$work/window/vars.json" | head -20 >&2
  failed=1
fi
if ! cmp -s "$work/headless/shot.png" "$work/window/shot.png"; then
  keep=${TMPDIR:-/tmp}/qandor-window-check-$$
  mkdir -p "$keep"
  cp "$work/headless/shot.png" "$keep/headless.png"
  cp "$work/window/shot.png" "$keep/window.png"
  echo "--- the screenshots differ; both kept in $keep" >&2
  failed=1
fi
[ $failed = 0 ] && echo "window run matches the headless run ($(basename "$game"), $until_ms ms)"
exit $failed
