# Packs the game's resources with qnatool (built beside the interpreter):
# the qn2 layout in data\, a second archive set in more\, a loose file that
# wins over its archived copy.
set -e
qnatool="$(dirname "$QANDOR")/qnatool"
mkdir -p pack/se pack/bmp "pack/アイ" extra data more
printf 'RIFF....WAVEfmt ' > pack/se/click.wav
printf 'archived' > pack/readme.txt
printf 'table' > "pack/アイ/表.txt"
printf 'second set' > extra/only2.txt
"$qnatool" create data/arc.qna --qn2 --method auto pack
"$qnatool" create more/arc.qna --qn2 --method lzss extra
rm -rf pack extra
