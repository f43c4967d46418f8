#!/usr/bin/env bash
# The build refuses an include that runs upward: a file built with the
# ground floor's view builds while it includes floors below, and fails,
# naming the header, when it includes one of the roof's.
set -uo pipefail
build_dir=$1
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
