#!/usr/bin/env bash
# CPU cost of real-time video playback in a window under Xvfb, read from
# /proc: the CPU time (user + system) the process takes over 8 s of a
# 640 x 480, 30 frames-a-second MPEG-1 video with its sound (the audio
# device is SDL's dummy driver, which takes the sound at the real rate), at
# window scale 1 and 2. Prints the figures; fails only when a run does not
# start. Exits 77 (ctest: skipped) without Xvfb or the ffmpeg program.
#   measure_video.sh PROGRAM
set -uo pipefail
if ! command -v xvfb-run >/dev/null || ! command -v Xvfb >/dev/null || ! command -v ffmpeg >/dev/null; then
  echo "SKIPPED: Xvfb or ffmpeg is not installed"
  exit 77
fi
program=$(realpath "$1")
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/game"
printf '*define\ngame\n*start\nmpegplay "clip.mpg",0\nend\n' >"$work/game/0.txt"
ffmpeg -v error -y -f lavfi -i testsrc2=s=640x480:r=30:d=14 -f lavfi -i 'sine=f=440:d=14:r=44100' \
  -c:v mpeg1video -b:v 2500k -c:a mp2 -b:a 192k -f mpeg "$work/game/clip.mpg" </dev/null || exit 77
cat >"$work/inner.sh" <<'INNER'
#!/usr/bin/env bash
# Runs inside xvfb-run: start the game, let the video start, measure, end it.
program=$1 game=$2 scale=$3 out=$4
"$program" --scale "$scale" "$game" >/dev/null 2>&1 &
pid=$!
sleep 3
ticks() { awk '{print $14 + $15}' "/proc/$pid/stat"; }
if ! kill -0 "$pid" 2>/dev/null; then echo "failed" >"$out"; exit 0; fi
t0=$(ticks); s0=$(date +%s.%N)
sleep 8
t1=$(ticks); s1=$(date +%s.%N)
hz=$(getconf CLK_TCK)
kill -TERM "$pid"; wait "$pid" 2>/dev/null
awk -v a="$t0" -v b="$t1" -v s0="$s0" -v s1="$s1" -v hz="$hz" \
  'BEGIN { printf "%.1f\n", 100 * (b - a) / hz / (s1 - s0) }' >"$out"
INNER
chmod +x "$work/inner.sh"
for scale in 1 2; do
  xvfb-run -a -s "-screen 0 1600x1200x24 -nolisten tcp" env SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    "$work/inner.sh" "$program" "$work/game" "$scale" "$work/result"
  result=$(cat "$work/result")
  if [ "$result" = failed ]; then
    echo "the window run did not start" >&2
    exit 1
  fi
  echo "video 640x480 at 30 frames a second with sound, window scale $scale: ${result}% of a core"
done
# The figures are reported, never judged: the machine's load decides them.
exit 0
