#!/usr/bin/env bash
# Idle cost of a window run under Xvfb at scale 2, read from /proc: the CPU
# time (user + system) the process takes over 10 s of the demo's title (a
# button wait with its music playing), of a click wait with the animated
# cursor and of a timed wait, and each run's peak resident memory. Prints
# the figures; fails only when a run does not start. Exits 77 (ctest:
# skipped) without Xvfb.
#   measure_idle.sh PROGRAM DEMO_DIR CLICK_WAIT_GAME_DIR TIMED_WAIT_GAME_DIR
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null; then
  echo "SKIPPED: Xvfb is not installed"
  exit 77
fi
program=$(realpath "$1")
demo=$(realpath "$2")
clickgame=$(realpath "$3")
waitgame=$(realpath "$4")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside xvfb-run: start the game, let it settle, measure, end it.
program=$1 game=$2 out=$3
"$program" --scale 2 "$game" >/dev/null 2>&1 &
pid=$!
sleep 4
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
if ! kill -0 "$pid" 2>/dev/null; then echo "failed" >"$out"; exit 0; fi
t0=$(ticks); s0=$(date +%s.%N)
sleep 10
t1=$(ticks); s1=$(date +%s.%N)
hwm=$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")
threads=$(awk '/Threads/ {print $2}' "/proc/$pid/status")
hz=$(getconf CLK_TCK)
kill -TERM "$pid"; wait "$pid" 2>/dev/null
awk -v a="$t0" -v b="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" -v hwm="$hwm" -v th="$threads" \
  'BEGIN { printf "%.2f %d %d\n", 100 * (b - a) / hz / (s1 - s0), hwm / 1024, th }' >"$out"
INNER
chmod +x "$work/inner.sh"
measure() {  # measure NAME GAME
  cp -r "$2" "$work/$1"
  (cd "$work/$1" && rm -f gloval.sav envdata kidoku.dat save*.dat Qnllog.dat Qnflog.dat)
  xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$work/inner.sh" "$program" "$work/$1" "$work/$1.result"
  cat "$work/$1.result"
}
title=$(measure title "$demo")
click=$(measure click "$clickgame")
timed=$(measure timed "$waitgame")
if [ "$title" = failed ] || [ "$click" = failed ] || [ "$timed" = failed ]; then
  echo "a window run did not start" >&2
  exit 1
fi
read -r title_cpu title_mb title_threads <<<"$title"
read -r click_cpu click_mb _ <<<"$click"
read -r timed_cpu timed_mb _ <<<"$timed"
echo "idle demo title (button wait, music), scale 2: ${title_cpu}% of a core, peak ${title_mb} MB, ${title_threads} threads"
echo "idle click wait, animated cursor, scale 2: ${click_cpu}% of a core, peak ${click_mb} MB"
echo "idle timed wait, scale 2: ${timed_cpu}% of a core, peak ${timed_mb} MB"
# The figures are reported, never judged: the machine's load decides them.
exit 0
