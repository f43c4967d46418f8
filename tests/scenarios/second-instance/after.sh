# Lets the first run end and checks that it ran undisturbed.
: >release
pid=$(cat ../first.pid)
for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
! kill -0 "$pid" 2>/dev/null
[ ! -s ../first.out ]
