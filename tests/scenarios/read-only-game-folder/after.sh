set -e
# This run (game folder writable) kept its files beside the game.
[ -f save3.dat ] && [ -f gloval.sav ]
rm -f save3.dat gloval.sav envdata
# A read-only bind mount in a user namespace of our own; where user
# namespaces are not allowed the check cannot be made.
if ! unshare -rm true 2>/dev/null; then
  echo "user namespaces unavailable: read-only folder not checked"
  exit 0
fi
data=$(cd .. && pwd)/data
game=$(pwd)
run() {
  XDG_DATA_HOME="$data" unshare -rm sh -c \
    'mount --bind -o ro "$1" "$1" && "$2" --headless --dump-vars "$3" "$1"' sh "$game" "$QANDOR" "$1"
}
run ../ro1.json
run ../ro2.json
# Nothing was written beside the game; the data folder holds the files.
[ ! -e save3.dat ] && [ ! -e gloval.sav ] && [ ! -e envdata ]
folder=$(echo "$data"/qandor/game-*)
[ -f "$folder/save3.dat" ] && [ -f "$folder/gloval.sav" ] && [ -f "$folder/envdata" ]
# The second run read the global variable from there (%200 is 1, not 0)
# and loaded slot 3, going on at its savegame (so %1 stays 1 and %200 is not
# added to again).
[ "$(cat ../ro2.json)" = '{"num": {"1": 1, "200": 1}, "str": {}}' ]
