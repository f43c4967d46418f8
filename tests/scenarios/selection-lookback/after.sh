set -e
cells() { "$(dirname "$QANDOR")/shotcells" "../$1" 8 16 20 20 20 30 10 1; }
[ "$(cells viewer.png)" = '########..' ] || { echo "viewer: $(cells viewer.png)"; exit 1; }
[ "$(cells older.png)" = '######....' ] || { echo "older: $(cells older.png)"; exit 1; }
# Back in the selection the second line is still the lit one.
got=$("$(dirname "$QANDOR")/qnpicture" brightest ../back.png 8,46,100,66 8,76,100,96 | paste -sd " ")
[ "$got" = '8,46,100,66 #aaaaaa 8,76,100,96 #ffffff' ] || { echo "back: $got"; exit 1; }
