set -e
[ -f gloval.sav ]
[ "$(head -c $((100 * 5 + 4)) gloval.sav | tail -c 4 | od -An -tx1 | tr -d ' \n')" = 04000000 ]
