#!/usr/bin/env bash
# Makes the Shift-JIS script of the demo game from its UTF-8 source.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/make_sjis.sh tools/demo/0.txt.utf8 examples/demo/0.txt
bash tools/make_demo_sounds.sh
bash tools/make_demo_video.sh
# The demo's pictures (small run-length BMP files) come from qnpicture.
if [ -x build/qnpicture ]; then
  build/qnpicture demo examples/demo
else
  echo "make_demo.sh: build qnpicture first (cmake --build build) to make the pictures" >&2
fi
