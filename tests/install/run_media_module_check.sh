#!/usr/bin/env bash
# Where the program finds its media module: from its own location only
# (beside it, or ../lib/qandor/ as installed), never from the current
# folder, the game folder or the library path. Installs the build into a
# temporary prefix, runs the installed program and a copy of it that has no
# module, each from a folder holding a module of another version of the
# program in every other place, on a game that plays a video (mpegplay2
# stores 1 when it played).
# Usage: run_media_module_check.sh BUILD_DIR OTHER_VERSION_MODULE [CMAKE]
set -uo pipefail
build=$(realpath "$1")
other=$(realpath "$2")
cmake=${3:-cmake}
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $1" >&2; failed=1; }

"$cmake" --install "$build" --prefix "$work/prefix" >/dev/null || { echo "$cmake --install failed" >&2; exit 1; }
mkdir -p "$work/alone" && cp "$work/prefix/bin/qandor" "$work/alone/qandor"

mkdir -p "$work/game"
cp "$(dirname "$0")/../fixtures/video/colours.mpg" "$work/game/"
printf '*define\ngame\n*start\nmpegplay2 %%1,"colours.mpg",0\nend\n' >"$work/game/0.txt"
for decoy in "$work/game/libqandor_media.so" "$work/libqandor_media.so" "$work/game/lib/qandor/libqandor_media.so"; do
  mkdir -p "$(dirname "$decoy")" && cp "$other" "$decoy"
done

# PROGRAM, the variable dump expected, and a part of standard error expected
# (empty: nothing may be said).
check() {
  local program=$1 vars=$2 said=$3
  (cd "$work" && LD_LIBRARY_PATH="$work/game:$work" "$program" --headless game \
     --dump-vars "$work/vars.json" >/dev/null 2>"$work/stderr.txt")
  local status=$?
  [ "$status" = 0 ] || fail "$program: exit status $status"
  [ "$(cat "$work/vars.json")" = "$vars" ] || fail "$program: variables $(cat "$work/vars.json"), expected $vars"
  if [ -z "$said" ]; then
    [ ! -s "$work/stderr.txt" ] || fail "$program said: $(cat "$work/stderr.txt")"
  else
    [ "$(wc -l <"$work/stderr.txt")" = 1 ] && grep -qF -- "$said" "$work/stderr.txt" ||
      fail "$program said: $(cat "$work/stderr.txt"), expected one line with: $said"
  fi
}

check "$work/prefix/bin/qandor" '{"num": {"1": 1}, "str": {}}' ""
check "$work/alone/qandor" '{"num": {}, "str": {}}' \
  "($work/alone/libqandor_media.so: cannot open shared object file: No such file or directory); compressed sound, MIDI and video are off"
exit $failed
