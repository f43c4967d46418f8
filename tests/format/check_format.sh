#!/usr/bin/env bash
# The C and C++ sources follow .clang-format, and every unit-test file opens
# with a line saying what it tests. Skipped (77) without
# clang-format or outside a git checkout.
set -uo pipefail
cd "$1" || exit 1
command -v clang-format >/dev/null || { echo "clang-format is not installed"; exit 77; }
git rev-parse --git-dir >/dev/null 2>&1 || { echo "not a git checkout"; exit 77; }
mapfile -t files < <(git ls-files '*.cpp' '*.h' '*.c' | grep -v '^tests/scenarios/')
report=$(mktemp)
trap 'rm -f "$report"' EXIT
if ! clang-format --dry-run --Werror "${files[@]}" 2>"$report"; then
  grep -m 20 'error:' "$report"
  echo "run: clang-format -i \$(git ls-files '*.cpp' '*.h' '*.c' | grep -v '^tests/scenarios/')"
  exit 1
fi
# Every unit-test file opens with a line saying what it tests.
status=0
for file in $(git ls-files 'tests/unit/*.cpp' 'tests/unit/*.h' 'tests/support/*.h'); do
  head -n 1 "$file" | grep -q '^//' || { echo "$file: the first line does not say what it tests"; status=1; }
done
[ $status -eq 0 ] || exit 1
echo "ok: ${#files[@]} files follow .clang-format; every unit-test file says what it tests"
