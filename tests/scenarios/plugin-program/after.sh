# The 64 x 48 block the plug-in painted at (8, 8) over the blue screen stays
# on the window after a result of 0; a result of 1 shows the game's picture
# again.
set -e
pixels="$(dirname "$QANDOR")/qnpicture pixels"
{
  $pixels ../kept.png 7,7 8,8 71,55 72,56
  $pixels ../repainted.png 8,8 71,55
} >../pixels.txt
diff -u "$SCENARIO/expected-pixels.txt" ../pixels.txt
