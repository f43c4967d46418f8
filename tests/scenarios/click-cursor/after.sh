set -e
cells() { "$(dirname "$QANDOR")/shotcells" "$1" "$2" "$3" 20 20 20 20 1 1; }
# relative: behind あ, at (8 + 26, 16)
[ "$(cells ../before.png 34 16)" = . ]
[ "$(cells ../shown.png 34 16)" = '#' ]
[ "$(cells ../gone.png 34 16)" = . ]
[ "$(cells ../absolute.png 300 200)" = '#' ]
[ "$(cells ../absolute.png 60 16)" = . ]
