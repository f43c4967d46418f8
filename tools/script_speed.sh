#!/usr/bin/env bash
# The script engine's speed as whole runs of the program, side by side with
# Lua 5.4 doing the same computation: each pair runs interleaved, best of
# three, in the same invocation. Lua is a yardstick only (apt-get install
# lua5.4), not something the program uses.
#
#   tools/script_speed.sh [BUILD_DIR]     (default: build)
#
# Prints one table: the arithmetic loop, the array loop and the string
# building against Lua, as whole runs and net of the program's start-up; a
# 7.5 M statement loop in a window (Xvfb, when installed) against headless, net
# of start-up; and the arithmetic loop headless with a busy process on the
# same core against it alone.
set -euo pipefail

build=${1:-build}
qandor=$(realpath "$build/qandor")
lua=$(command -v lua5.4 || true)
[ -x "$qandor" ] || { echo "no $qandor: build first" >&2; exit 1; }
[ -n "$lua" ] || { echo "lua5.4 is not installed (apt-get install lua5.4)" >&2; exit 1; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

game() {  # game NAME: the script body on standard input
  mkdir -p "$work/$1"
  { printf '*define\ngame\n*start\n'; cat; printf 'end\n'; } > "$work/$1/0.txt"
}

game arith <<'EOF'
for %1=1 to 1000
for %2=1 to 1000
mov %3,%1*%2 mod 7
if %3==0 add %4,1
if %3>3 add %5,%3
next
next
EOF
cat > "$work/arith.lua" <<'EOF'
local v3, v4, v5 = 0, 0, 0
for i = 1, 1000 do
  for j = 1, 1000 do
    v3 = (i * j) % 7
    if v3 == 0 then v4 = v4 + 1 end
    if v3 > 3 then v5 = v5 + v3 end
  end
end
print(v4, v5)
EOF

game array <<'EOF'
dim ?0[9999]
for %1=1 to 50
for %2=0 to 9999
mov ?0[%2],%2 mod 100+%1
next
for %2=0 to 9999
add %3,?0[%2]
next
next
EOF
cat > "$work/array.lua" <<'EOF'
local a, sum = {}, 0
for i = 0, 9999 do a[i] = 0 end
for r = 1, 50 do
  for i = 0, 9999 do a[i] = i % 100 + r end
  for i = 0, 9999 do sum = sum + a[i] end
end
print(sum)
EOF

game strings <<'EOF'
for %1=1 to 1500000
itoa $1,%1
add $2,$1
len %2,$2
if %2>100 mid $2,$2,50,50
next
EOF
cat > "$work/strings.lua" <<'EOF'
local s2, n = "", 0
for i = 1, 1500000 do
  local s1 = tostring(i)
  s2 = s2 .. s1
  n = #s2
  if n > 100 then s2 = s2:sub(51, 100) end
end
print(#s2)
EOF

# 2.5 M rounds of three statements (the `mov` runs rarely): 7.5 M statements,
# so that the window's start-up and its noise are small beside them.
game loop <<'EOF'
for %1=1 to 2500000
add %2,%1
if %2>1000000 mov %2,0
next
EOF
game empty </dev/null

# Seconds of the best of three runs of a command.
best() {
  local best_s="" start end s
  for _ in 1 2 3; do
    start=$(date +%s.%N)
    "$@" >/dev/null 2>&1 || { echo "failed: $*" >&2; exit 1; }
    end=$(date +%s.%N)
    s=$(echo "$end - $start" | bc -l)
    if [ -z "$best_s" ] || [ "$(echo "$s < $best_s" | bc -l)" = 1 ]; then best_s=$s; fi
  done
  echo "$best_s"
}

row() {  # row WORK SECONDS REFERENCE_SECONDS REFERENCE_NAME TARGET [NET_SECONDS]
  local net="" netratio=""
  if [ -n "${6:-}" ]; then
    net=$(printf '%.3f s' "$6")
    netratio=$(printf '%.1fx' "$(echo "$6 / $3" | bc -l)")
  fi
  printf '| %-36s | %8.3f s | %-9s | %-16s | %6.1fx | %-7s | %-6s |\n' "$1" "$2" "$net" \
    "$(printf '%s %.3f s' "$4" "$3")" "$(echo "$2 / $3" | bc -l)" "$netratio" "$5"
}

echo "| work                                 | qandor     | net       | reference        | ratio   | net     | target |"
echo "|--------------------------------------|------------|-----------|------------------|---------|---------|--------|"
startup=$(best "$qandor" --headless "$work/empty")
for name in arith array strings; do
  q=$(best "$qandor" --headless "$work/$name")
  l=$(best "$lua" "$work/$name.lua")
  case $name in
    arith) label="arithmetic loop, 1 M rounds"; target="<=10x" ;;
    array) label="array fill and sum, 50 x 10000"; target="<=10x" ;;
    strings) label="string building, 1.5 M rounds"; target="<=2x" ;;
  esac
  row "$label" "$q" "$l" "Lua" "$target" "$(echo "$q - $startup" | bc -l)"
done
printf '(net: less the start-up of an empty game, %.3f s)\n' "$startup"

# One X server for all window runs, so that its start-up is no part of them.
if command -v Xvfb >/dev/null; then
  display=:$(( 90 + RANDOM % 100 ))
  Xvfb "$display" -screen 0 1024x768x24 >/dev/null 2>&1 &
  xvfb=$!
  sleep 1
  h=$(echo "$(best "$qandor" --headless "$work/loop") - $startup" | bc -l)
  w=$(echo "$(best env DISPLAY="$display" "$qandor" "$work/loop") - $(best env DISPLAY="$display" "$qandor" "$work/empty")" | bc -l)
  kill "$xvfb"
  row "7.5 M statements, window (net)" "$w" "$h" "headless" "<=2x"
else
  echo "(no Xvfb: the window row is left out)"
fi

core=$(( $(nproc) - 1 ))
alone=$(best taskset -c "$core" "$qandor" --headless "$work/arith")
taskset -c "$core" sh -c 'while :; do :; done' &
busy=$!
shared=$(best taskset -c "$core" "$qandor" --headless "$work/arith")
kill "$busy"
row "arithmetic loop, busy core neighbour" "$shared" "$alone" "alone" "~2x"
