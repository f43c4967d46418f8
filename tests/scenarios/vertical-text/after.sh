set -e
cells=$("$(dirname "$QANDOR")/shotcells" ../end.png 100 40 20 20 30 30 5 5)
expected='...##
....#
....#
....#
....#'
[ "$cells" = "$expected" ] || { echo "cells:"; echo "$cells"; exit 1; }
