set -e
# 3896 variables of 4 bytes and a NUL, plus the one byte of "x".
[ "$(stat -c %s gloval.sav)" = $((3896 * 5 + 1)) ]
[ "$(head -c 6 gloval.sav | od -An -tx1 | tr -d ' \n')" = 050000007800 ]
# A second run reads them back.
"$QANDOR" --headless --dump-vars ../second.json .
[ "$(cat ../second.json)" = '{"num": {"1": 1, "200": 10}, "str": {"200": "x"}}' ]
