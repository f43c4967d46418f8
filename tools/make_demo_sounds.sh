#!/usr/bin/env bash
# Makes the demo game's sounds with the ffmpeg program: an eight-second
# background tune (Ogg Vorbis, looped by the game) and a short chime (a
# small 8-bit wave, played on a page and when a choice is taken) and a click
# (the pointer moving over the choices).
set -euo pipefail
out="$(dirname "$0")/../examples/demo"
# A gentle arpeggio of C, E, G and A, each note a second, with a soft decay.
notes="261.63*between(mod(t,4),0,1)+329.63*between(mod(t,4),1,2)+392*between(mod(t,4),2,3)+440*between(mod(t,4),3,4)"
ffmpeg -v error -y -f lavfi \
  -i "aevalsrc='0.25*sin(2*PI*($notes)*t)*exp(-2*mod(t,1))+0.08*sin(PI*130.81*t)':s=22050:d=8" \
  -ac 1 -c:a libvorbis -q:a 0 "$out/bgm.ogg"
ffmpeg -v error -y -f lavfi -i "aevalsrc='0.4*sin(2*PI*1320*t)*exp(-9*t)':s=22050:d=0.35" \
  -ac 1 -c:a pcm_u8 "$out/chime.wav"

ffmpeg -v error -y -f lavfi -i "aevalsrc='0.2*sin(2*PI*1760*t)*exp(-120*t)':s=22050:d=0.05" \
  -ac 1 -c:a pcm_s16le "$out/click.wav"
