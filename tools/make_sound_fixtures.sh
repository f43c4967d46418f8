#!/usr/bin/env bash
# Makes the tiny compressed sound fixtures of the sound tests with the ffmpeg
# program: a stereo 441 Hz tone of 100 ms at half scale as MP3, Ogg Vorbis and an
# IMA ADPCM wave. Plain PCM fixtures are made by the tests themselves.
set -euo pipefail
out="$(dirname "$0")/../tests/fixtures/sound"
mkdir -p "$out"
tone=(-f lavfi -i "aevalsrc=0.5*sin(2*PI*441*t)|0.5*sin(2*PI*441*t):s=44100:d=0.1")
ffmpeg -v error -y "${tone[@]}" -c:a libmp3lame -b:a 32k "$out/tone.mp3"
ffmpeg -v error -y "${tone[@]}" -c:a libvorbis -q:a 0 "$out/tone.ogg"
ffmpeg -v error -y "${tone[@]}" -c:a adpcm_ima_wav "$out/tone_adpcm.wav"
