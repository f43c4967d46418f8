#!/usr/bin/env bash
# Converts UTF-8 text to Shift-JIS (code page 932), the encoding of scripts.
#   tools/make_sjis.sh SOURCE DEST      one file
#   tools/make_sjis.sh --tree FOLDER    every FOLDER/**/NAME.utf8 becomes NAME
set -euo pipefail
convert() { iconv -f UTF-8 -t CP932 "$1" >"$2.tmp" && mv "$2.tmp" "$2"; }
if [ "${1:-}" = "--tree" ]; then
  find "$2" -type f -name '*.utf8' -print0 | while IFS= read -r -d '' f; do
    convert "$f" "${f%.utf8}"
    rm -f "$f"
  done
elif [ $# -eq 2 ]; then
  convert "$1" "$2"
else
  echo "usage: make_sjis.sh SOURCE DEST | --tree FOLDER" >&2
  exit 2
fi
