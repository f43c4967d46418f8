# Each window picture shows its colour all over (within a codec's rounding).
set -e
qnpicture="$(dirname "$QANDOR")/qnpicture"
near() {  # near HEX HEX: every channel within 16
  local a=$((16#${1#\#})) b=$((16#${2#\#})) shift d
  for shift in 0 8 16; do
    d=$(( ((a >> shift) & 255) - ((b >> shift) & 255) ))
    [ "${d#-}" -le 16 ] || return 1
  done
}
check() {  # check FILE COLOUR
  local line
  while read -r line; do
    near "${line#* }" "$2" || { echo "$1: $line, expected $2"; return 1; }
  done < <("$qnpicture" pixels "$1" 5,5 320,240 634,474)
}
check avi-red.png '#ff0000'
check avi-green.png '#00ff00'
check mpeg-red.png '#ff0000'
check mpeg-green.png '#00ff00'
check mpeg-blue.png '#0000ff'
check after.png '#404040'
