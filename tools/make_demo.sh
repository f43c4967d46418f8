#!/usr/bin/env bash
# Makes the Shift-JIS script of the demo game from its UTF-8 source.
set -euo pipefail
cd "$(dirname "$0")/.."
bash tools/make_sjis.sh tools/demo/0.txt.utf8 examples/demo/0.txt
