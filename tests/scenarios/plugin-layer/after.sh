# The red rectangle where the Timer turns moved it (8 pixels a turn from
# x = 10, y = 20, 40 x 30), and Finalize told at the end.
set -e
pixels="$(dirname "$QANDOR")/qnpicture pixels"
{
  $pixels ../early.png 58,20 97,49 57,20 98,20 60,50
  $pixels ../end.png 170,20 209,49 169,20 210,20
} >../pixels.txt
diff -u "$SCENARIO/expected-pixels.txt" ../pixels.txt
diff -u <(echo "finalize turns=20") layer-finalized.txt
