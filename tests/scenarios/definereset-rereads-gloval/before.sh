# gloval.sav of an earlier run: %200 = 7, $200 = "seven", the rest 0 and empty.
{ printf '\x07\x00\x00\x00seven\x00'; head -c $((3895 * 5)) /dev/zero; } >gloval.sav
cp gloval.sav ../gloval.before
