# The shutdown replaced the FIFOs by the written files.
for f in gloval.sav kidoku.dat envdata; do [ -f "$f" ] || { echo "$f is not a file" >&2; exit 1; }; done
[ -p pack.sar ]
