set -e
# Window (0), wave off (0), fast (2), page at a time (1), the default font
# "ＭＳ ゴシック" and its NUL, CD on (1), no CD drive (a NUL), the three
# attenuations 0, read-mark testing on (1).
expected=00000000000000000200000001000000
expected+=826c827220835383568362834e00
expected+=0100000000
expected+=000000000000000000000000
expected+=01000000
[ "$(od -An -tx1 envdata | tr -d ' \n')" = "$expected" ]
