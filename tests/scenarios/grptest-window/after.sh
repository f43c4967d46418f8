# The analysed picture is drawn into the top-left 640 x 480 of the 800 x 600
# window (red, then the black it is padded with); the window keeps its size
# and the rest of the game's white screen, also after a later refresh.
set -e
pixels="$(dirname "$QANDOR")/qnpicture pixels"
{
  $pixels ../analysed.png 0,0 3,3 4,4 639,479 640,0 799,599
  $pixels ../refreshed.png 0,0 4,4 700,0 799,599
} >../pixels.txt
diff -u "$SCENARIO/expected-pixels.txt" ../pixels.txt
