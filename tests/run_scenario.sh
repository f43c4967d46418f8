#!/usr/bin/env bash
# Runs one scenario: PROGRAM --headless on a copy of DIR/game and compares the
# results with the expected files of DIR. See tests/scenarios/README.md.
set -uo pipefail
if [ $# -ne 2 ]; then echo "usage: run_scenario.sh PROGRAM DIR" >&2; exit 2; fi
program=$(realpath "$1")
dir=$(realpath "$2")
name=$(basename "$dir")
[ -d "$dir/game" ] || { echo "$name: no game folder $dir/game" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -rL "$dir/game" "$work/game"
# A scenario that plays a shared example game must not see the state files a
# player's own run of it left behind (they are ignored by git).
if [ -L "$dir/game" ]; then
  (cd "$work/game" && rm -f gloval.sav envdata kidoku.dat save*.dat Qnllog.dat Qnflog.dat)
fi
# Scripts are kept in UTF-8 as NAME.utf8 and run as Shift-JIS NAME.
if ! bash "$(dirname "$0")/../tools/make_sjis.sh" --tree "$work/game"; then
  echo "$name: a .utf8 file does not convert to Shift-JIS" >&2
  exit 1
fi
[ -f "$dir/input.txt" ] && cp "$dir/input.txt" "$work/input.txt"

if [ -f "$dir/before.sh" ]; then
  if ! (cd "$work/game" && QANDOR="$program" SCENARIO="$dir" bash "$dir/before.sh"); then
    echo "$name: before.sh failed" >&2
    exit 1
  fi
fi

args=(--headless --dump-vars vars.json --transcript transcript.txt)
[ -f "$work/input.txt" ] && args+=(--input input.txt)
if [ -f "$dir/args" ]; then
  set -f
  # shellcheck disable=SC2207
  extra=($(grep -v '^#' "$dir/args"))
  set +f
  args+=("${extra[@]}")
fi
args+=(game)

runner=()
command -v timeout >/dev/null && runner=(timeout 50)
(cd "$work" && "${runner[@]}" "$program" "${args[@]}" >"$work/stdout.txt" 2>"$work/stderr.txt")
status=$?

failed=0
fail() { echo "--- $name: $1" >&2; failed=1; }

expected_status=0
[ -f "$dir/expected-status" ] && expected_status=$(tr -d ' \n' <"$dir/expected-status")
if [ "$status" != "$expected_status" ]; then
  fail "exit status $status, expected $expected_status"
  echo "standard error was:" >&2
  cat "$work/stderr.txt" >&2
fi

# Compares an expected file with what the run produced (a missing final line
# feed on either side does not count).
compare() {
  local expected=$1 actual=$2 what=$3
  [ -f "$expected" ] || return 0
  [ -f "$actual" ] || { fail "$what was not written"; return; }
  if ! diff -u --label "expected $what" --label "actual $what" \
      <(sed -e '$a\' "$expected") <(sed -e '$a\' "$actual") >"$work/diff.txt"; then
    fail "$what differs"
    cat "$work/diff.txt" >&2
  fi
}
compare "$dir/expected-vars.json" "$work/vars.json" "variable dump"
compare "$dir/expected-transcript.txt" "$work/transcript.txt" "transcript"
compare "$dir/expected-stderr.txt" "$work/stderr.txt" "standard error"

if [ -f "$dir/after.sh" ]; then
  if ! (cd "$work/game" && QANDOR="$program" SCENARIO="$dir" bash "$dir/after.sh" >"$work/after.txt" 2>&1); then
    fail "after.sh failed"
    cat "$work/after.txt" >&2
  fi
fi

[ $failed -eq 0 ] && echo "$name: ok"
exit $failed
