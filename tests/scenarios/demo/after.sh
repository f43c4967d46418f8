set -e
# The demo counts its plays in a global variable: a second run says so.
"$QANDOR" --headless --input ../input.txt --transcript ../second.txt .
grep -q 'この遊びは２回目です。' ../second.txt
