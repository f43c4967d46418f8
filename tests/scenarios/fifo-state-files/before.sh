# Every state file and the archive are FIFOs nobody writes to.
for f in gloval.sav kidoku.dat envdata pack.sar; do mkfifo "$f"; done
