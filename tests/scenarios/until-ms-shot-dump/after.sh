set -e
[ "$(cat ../mid.json)" = '{"num": {"1": 2}, "str": {}}' ]
# PNG signature, then the IHDR with 640 by 480.
for f in ../mid.png ../end.png; do
  [ "$(head -c 24 "$f" | od -An -tx1 | tr -d ' \n')" = 89504e470d0a1a0a0000000d4948445200000280000001e0 ]
done
