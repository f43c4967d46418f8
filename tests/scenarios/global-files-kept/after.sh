set -e
size=$(stat -c %s 0.txt)
# One bit per script byte; the script read at start-up ends with an LF added
# after the last line when it has none.
[ "$(stat -c %s kidoku.dat)" -ge $((size / 8)) ]
cp kidoku.dat ../kidoku1.dat
[ -s Qnllog.dat ] && [ -s Qnflog.dat ]
"$QANDOR" --headless --dump-vars ../vars2.json .
# Run 2 saw run 1's label log, file log and global variables.
[ "$(cat ../vars2.json)" = '{"num": {"1": 1, "2": 1, "200": 1, "201": 2}, "str": {"200": "kept"}}' ]
# Its read marks hold both branches: every bit of run 1 is still set.
python3 - ../kidoku1.dat kidoku.dat <<'PY'
import sys
a = open(sys.argv[1], 'rb').read()
b = open(sys.argv[2], 'rb').read()
assert len(a) == len(b)
assert all(x & y == x for x, y in zip(a, b)), "a read mark of run 1 was lost"
assert b != a, "run 2 set no new read marks"
PY
