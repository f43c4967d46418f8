# The picture button shows key.bmp at 100,100 only while hovered; the sprite
# button's text turns from blue to red; blt shows key.bmp doubled at 300,200
# in the window picture, and in the display only after ofscpy.
set -e
q="$(dirname "$QANDOR")/qnpicture"
{
  $q pixels ../on.png 101,101 110,110
  $q pixels ../off.png 101,101 110,110
  $q brightest ../off.png 100,300,180,326
  $q brightest ../sprite.png 100,300,180,326
  $q pixels ../window.png 302,202 320,220
  $q pixels ../display.png 302,202 320,220
  $q pixels ../copied.png 302,202 320,220
} >../pixels.txt
diff -u "$SCENARIO/expected-pixels.txt" ../pixels.txt
