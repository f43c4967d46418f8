#!/usr/bin/env bash
# Ends of a run that the script did not ask for: a termination signal and
# memory running out. Each must go through the normal shutdown (the state
# files written, the work folder removed) and end with the documented exit
# status. Usage: run_shutdown_checks.sh PROGRAM [--no-memory-limit]
# (a sanitizer build cannot run under a lowered address-space limit).
set -uo pipefail
program=$(realpath "$1")
memory_check=1
[ "${2:-}" = "--no-memory-limit" ] && memory_check=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "--- $1" >&2; failed=1; }

# A game folder NAME with the script given one line an argument.
make_game() {
  local name=$1
  shift
  mkdir -p "$work/$name"
  printf '%s\n' "$@" >"$work/$name/0.txt"
}

# Checks what the shutdown leaves: gloval.sav with %200 = 42 (its first four
# bytes), envdata, and an empty private TMPDIR (the work folder is gone).
check_shutdown() {
  local what=$1 game=$2 tmp=$3
  [ -f "$game/envdata" ] || fail "$what: envdata was not written"
  local first
  first=$(od -An -tx1 -N4 "$game/gloval.sav" 2>/dev/null | tr -d ' \n')
  [ "$first" = "2a000000" ] || fail "$what: gloval.sav does not hold %200 = 42 ('$first')"
  [ -z "$(ls -A "$tmp")" ] || fail "$what: the work folder was left: $(ls -A "$tmp")"
}

# Job control: background runs must not start with SIGINT ignored.
set -m
# Signals, while the run waits for a click for ever, while a script loops
# without any wait, and while looping music renders through a wait of weeks
# (the virtual clock's jump would take far longer to render than the test
# may run).
for case in "TERM 15 click" "INT 2 click" "HUP 1 click" "TERM 15 loop" "INT 2 music"; do
  read -r sig number body <<<"$case"
  name="signal-$sig-$body"
  tmp="$work/tmp-$name"
  mkdir -p "$tmp"
  # A click wait with no input left ends a headless run; a far time limit
  # keeps it waiting.
  limit=()
  first=()
  case "$body" in
    click) last=(click end); limit=(--until-ms 2000000000) ;;
    loop) last=('*busy' 'goto *busy') ;;
    music) first=('play "song.mid"' 'bgm "song.mid"'); last=('wait 2000000000' end); limit=(--until-ms 2000000000) ;;
  esac
  make_game "$name" '*define' globalon game '*start' 'mov %200,42' "${first[@]}" 'filecreate "started"' "${last[@]}"
  game="$work/$name"
  # A quarter-second note.
  printf 'MThd\0\0\0\6\0\0\0\1\0\140MTrk\0\0\0\14\0\220\74\144\60\200\74\0\0\377\57\0' >"$game/song.mid"
  TMPDIR="$tmp" "$program" --headless "${limit[@]}" --dump-vars "$work/$name.json" "$game" 2>"$work/$name.err" &
  pid=$!
  for _ in $(seq 200); do [ -e "$game/started" ] && break; sleep 0.05; done
  [ -e "$game/started" ] || fail "$name: the run did not start"
  kill "-$sig" "$pid"
  wait "$pid"
  status=$?
  [ "$status" = $((128 + number)) ] || fail "$name: exit status $status, expected $((128 + number))"
  grep -q '"200": 42' "$work/$name.json" 2>/dev/null || fail "$name: no variable dump"
  check_shutdown "$name" "$game" "$tmp"
done
set +m

# Out of memory (below the string budget, under a lowered address-space
# limit): exit status 2, a message, the dump refused with a message, and the
# shutdown run all the same. The limit is the program's own size at rest (its
# shared libraries take most of it) plus about 120 MB for the script.
if [ "$memory_check" = 1 ]; then
  make_game at-rest '*define' game '*start' click end
  TMPDIR="$work" "$program" --headless --until-ms 2000000000 "$work/at-rest" 2>/dev/null &
  pid=$!
  resting=""
  for _ in $(seq 100); do
    resting=$(awk '/^VmSize:/ {print $2}' "/proc/$pid/status" 2>/dev/null)
    [ -n "$resting" ] && [ -e "$work/at-rest/envdata" ] && break
    sleep 0.05
  done
  kill "$pid"
  wait "$pid" 2>/dev/null
  limit=$(( ${resting:-31000} + 119000 ))
  name=out-of-memory
  tmp="$work/tmp-$name"
  mkdir -p "$tmp"
  make_game "$name" '*define' globalon game '*start' 'mov %200,42' 'mov $0,"0123456789abcdef"' \
    'for %1=1 to 20' 'add $0,$0' next 'for %1=1 to 12' 'mov $%1,$0' next end
  game="$work/$name"
  (ulimit -v "$limit" && TMPDIR="$tmp" exec "$program" --headless --dump-vars "$work/$name.json" "$game") \
    2>"$work/$name.err"
  status=$?
  [ "$status" = 2 ] || fail "$name: exit status $status, expected 2"
  grep -qx 'qandor: out of memory' "$work/$name.err" || fail "$name: no message: $(cat "$work/$name.err")"
  check_shutdown "$name" "$game" "$tmp"
fi
exit "$failed"
