#!/usr/bin/env bash
# Makes the demo game's two-second opening video with the ffmpeg program:
# slowly turning colour bands with the title fading in, a soft rising chord,
# and a fade from and to black; MPEG-1 at 320 x 240 (the game scales it to
# its screen), about 100 KB.
set -euo pipefail
out="$(dirname "$0")/../examples/demo"
font=/usr/share/fonts/opentype/ipafont-gothic/ipag.ttf
title="fontfile=$font:fontcolor=0xfff0d0:x=(w-tw)/2"
picture="gradients=s=320x240:r=25:d=2:c0=0x203060:c1=0x6040a0:c2=0xe0a060:c3=0x102040:n=4:speed=0.03"
picture+=",drawtext=$title:text='Qandor':fontsize=44:y=(h-th)/2-10:alpha='min(1,t/0.8)'"
picture+=",drawtext=$title:text='デモ':fontsize=22:y=(h/2)+30:alpha='min(1,max(0,(t-0.6)/0.6))'"
picture+=",fade=in:st=0:d=0.4,fade=out:st=1.6:d=0.4"
chord="0.18*(sin(2*PI*261.63*t)+sin(2*PI*329.63*t)*min(1,t/0.4)+sin(2*PI*392*t)*min(1,t/0.8))"
chord+="*min(1,t/0.2)*min(1,(2-t)/0.5)"
ffmpeg -v error -y -f lavfi -i "$picture" -f lavfi -i "aevalsrc='$chord':s=32000:d=2" \
  -ac 1 -c:v mpeg1video -q:v 4 -c:a mp2 -b:a 64k -f mpeg "$out/opening.mpg"
