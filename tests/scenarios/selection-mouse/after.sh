# The highlighted line is red, the others blue (rows at 16 + 30 x row).
set -e
brightest="$(dirname "$QANDOR")/qnpicture brightest"
{
  $brightest ../opened.png 8,46,100,66 8,76,100,96 8,106,100,126
  $brightest ../wrapped.png 8,76,100,96 8,106,100,126 8,136,100,156
} >../pixels.txt
diff -u "$SCENARIO/expected-pixels.txt" ../pixels.txt
