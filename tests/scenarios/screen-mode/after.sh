set -e
[ "$(head -c 24 ../screen.png | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a0000000d49484452000001900000012c ]
