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

# Names in an archive are outside input: listing one never sends its control
# characters to the terminal.
mkdir esc
printf 'x' > "esc/$(printf 'a\033[2Jb.txt')"
"$qnatool" create esc.qna --method stored esc
listed=$("$qnatool" list esc.qna)
case "$listed" in
  *$'\033'*) echo "qnatool list printed a control character" >&2; exit 1 ;;
esac
[ "$listed" = "$(printf 'a?[2jb.txt\tstored\t1\t1')" ] || { echo "unexpected listing: $listed" >&2; exit 1; }
rm -rf esc esc.qna
