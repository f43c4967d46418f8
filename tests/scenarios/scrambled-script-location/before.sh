# qnmain.dat is the Shift-JIS script XORed byte by byte with the dat key (0xA5).
set -e
perl -0777 -pe '$_ ^= chr(0xA5) x length' plain.txt > qnmain.dat
rm plain.txt
