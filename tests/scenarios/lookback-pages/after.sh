set -e
# The first row of the window in each picture: which cells hold ink.
row() { "$(dirname "$QANDOR")/shotcells" "../$1" 8 16 20 20 20 30 6 1; }
check() {
  local got
  got=$(row "$1")
  [ "$got" = "$2" ] || { echo "$1: $got, expected $2"; exit 1; }
}
check p1.png '#####.'
check p2.png '####..'
check p2-again.png '####..'
check p1-again.png '#####.'
check closed.png '##....'
check key-older.png '####..'
check key-newer.png '#####.'
check key-closed.png '##....'
check rclick-closed.png '##....'
