set -e
[ -f save1.dat ] || { echo "no save1.dat"; exit 1; }
[ ! -f save2.dat ] || { echo "save2.dat written"; exit 1; }
cd ..
"$QANDOR" --headless --input "$SCENARIO/load.txt" --transcript second.txt --dump-vars second.json game
# Loaded at "つぎ" with %0 = 2, then the story went on to its end.
grep -q '"0": 2' loaded.json || { echo "after loading:"; cat loaded.json; exit 1; }
expected=$(printf 'はじめ\\\nつぎ\\\nおわり\\\n')
[ "$(cat second.txt)" = "$expected" ] || { echo "second run:"; cat second.txt; exit 1; }
grep -q '"0": 3' second.json
