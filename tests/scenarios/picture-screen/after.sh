# Pixels of the screenshots against the composition formulas: the alpha
# picture's transparent, half and opaque columns, the leftup sprite, the
# sprite at alpha 128, the 160-pixel mosaic blocks, and the last screen:
# bar over the tinted white background.
set -e
pixels="$(dirname "$QANDOR")/qnpicture pixels"
{
  $pixels ../first.png 305,430 315,430 325,430 110,110 101,101 301,101 310,110
  $pixels ../mosaic.png 400,400 319,479 100,100
  $pixels ../end.png 20,12 80,12 325,430 110,110
} >../pixels.txt
diff -u "$SCENARIO/expected-pixels.txt" ../pixels.txt
