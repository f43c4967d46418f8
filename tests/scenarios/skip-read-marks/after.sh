set -e
# The read marks are written at the end: one bit per script byte.
[ -s kidoku.dat ]
