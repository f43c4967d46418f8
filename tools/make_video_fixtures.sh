#!/usr/bin/env bash
# Makes the tiny video fixtures of the video tests with the ffmpeg program.
# Each video shows one flat colour after another, with a 441 Hz tone at half
# scale under the whole length:
#   colours.avi  64x48, MS Video 1, 4 frames a second: red, green, blue,
#                white (250 ms each), 8-bit PCM mono sound
#   colours.mpg  160x120, MPEG-1 in a program stream, 25 frames a second:
#                red, green, blue (400 ms each, 10 frames), MP2 sound
#   quadrants.avi 64x48, MS Video 1, one frame for 500 ms, no sound: red
#                top left, green top right, blue bottom left, white bottom
#                right (shows where frames land and which way up)
# and the seeds of the video fuzz target: three red 16x16 frames in each of
# the common containers and codecs.
set -euo pipefail
out="$(dirname "$0")/../tests/fixtures/video"
mkdir -p "$out"

# Flat frames whose colour is picked by k, the frame number divided by
# `per`: k = 0 red, 1 green, 2 blue, 3 white.
colours() {
  local size=$1 rate=$2 length=$3 per=$4
  local k="floor(N/$per)"
  echo "color=c=black:s=$size:r=$rate:d=$length,format=gbrp,geq=r='255*(eq($k,0)+eq($k,3))':g='255*(eq($k,1)+eq($k,3))':b='255*(eq($k,2)+eq($k,3))'"
}
tone() { echo "aevalsrc=0.5*sin(2*PI*441*t):s=$1:d=$2"; }

ffmpeg -v error -y -f lavfi -i "$(colours 64x48 4 1 1)" -f lavfi -i "$(tone 8000 1)" \
  -c:v msvideo1 -c:a pcm_u8 "$out/colours.avi"
ffmpeg -v error -y -f lavfi -i "$(colours 160x120 25 1.2 10)" -f lavfi -i "$(tone 32000 1.2)" \
  -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 64k -f mpeg "$out/colours.mpg"
ffmpeg -v error -y -f lavfi \
  -i "color=c=black:s=64x48:r=2:d=0.5,format=gbrp,geq=r='255*(lt(X,W/2)*lt(Y,H/2)+gte(X,W/2)*gte(Y,H/2))':g='255*gte(X,W/2)':b='255*gte(Y,H/2)'" \
  -c:v msvideo1 "$out/quadrants.avi"

seeds="$(dirname "$0")/../tests/fuzz/corpus/video"
mkdir -p "$seeds"
seed="color=c=red:s=16x16:r=25:d=0.12"
for spec in "mpeg1video -f mpeg mpeg1.mpg" "mpeg2video -f mpegts mpeg2.ts" "cinepak cinepak.avi" \
            "msvideo1 msvideo1.avi" "mpeg4 mpeg4.mp4" "wmv2 wmv2.wmv"; do
  read -r -a words <<<"$spec"
  ffmpeg -v error -y -f lavfi -i "$seed" -c:v "${words[@]:0:${#words[@]}-1}" "$seeds/${words[-1]}"
done
