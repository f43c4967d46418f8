set -e
[ -f save1.dat ]
# The second run has no input: it loads the slot and runs on from the saved
# point (before "えお", with %0 = 20) to the end.
"$QANDOR" --headless --dump-vars ../vars2.json --screenshot ../shot2.png --transcript ../transcript2.txt .
cmp ../vars.json ../vars2.json
cmp ../shot1.png ../shot2.png
# It showed only the text after the saved point.
[ "$(wc -l < ../transcript2.txt)" = 1 ]
