#!/usr/bin/env bash
# The build refuses an include that runs upward: a file built with the
# ground floor's view builds while it includes floors below, and fails,
# naming the header, when it includes one of the roof's.
# Usage: check_floors.sh BUILD_DIR SOURCE_DIR FLOOR...
set -uo pipefail
build_dir=$1
source_dir=$2
shift 2
# A quoted include is looked up first beside the including file, before any
# include folder, so "../app/Lifecycle.h" in a file of core/ would reach the
# roof past the floor views. No file of a floor climbs out of its folder.
climbing=$(cd "$source_dir" && grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]*\.\./' \
  --include='*.h' --include='*.cpp' "$@")
if [ -n "$climbing" ]; then
  echo "an include climbs out of its floor's folder:"; echo "$climbing"; exit 1
fi
if ! cmake --build "$build_dir" --target qandor_floor_probe_down >/dev/null 2>&1; then
  echo "the downward probe does not build"; exit 1
fi
output=$(cmake --build "$build_dir" --target qandor_floor_probe_up 2>&1)
if [ $? -eq 0 ]; then
  echo "an include from core/ into app/ built"; exit 1
fi
if ! grep -q 'app/Lifecycle.h' <<<"$output"; then
  echo "the upward probe failed for another reason:"; echo "$output"; exit 1
fi
echo "ok: core/ cannot include app/"
