set -e
[ -f flag.dat ] && [ ! -s flag.dat ]
[ ! -e gone.dat ]
