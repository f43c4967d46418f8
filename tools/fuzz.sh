#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and the sanitizers and runs each one
# for a short time (seconds per target, default 20).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-20}
QANDOR_WITH_FUZZ=1 bash tools/setup.sh >/dev/null
CC=clang CXX=clang++ cmake -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DQANDOR_FUZZ=ON -DQANDOR_SANITIZE=ON -DQANDOR_BENCH=OFF \
  -DQANDOR_HEADER_CHECKS=OFF >/dev/null
cmake --build build-fuzz -j"$(nproc)" >/dev/null
# Every unit test under the address and undefined-behaviour sanitizers; the
# clang build must also hold the same Shift-JIS message bytes as the GCC one.
UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 build-fuzz/tests/qandor_tests --gtest_brief=1
status=0
for target in build-fuzz/tests/fuzz/fuzz_*; do
  [ -x "$target" ] || continue
  name=$(basename "$target")
  corpus=tests/fuzz/corpus/${name#fuzz_}
  mkdir -p "build-fuzz/corpus-$name"
  echo "fuzzing $name for ${seconds}s"
  dirs=("build-fuzz/corpus-$name")
  [ -d "$corpus" ] && dirs+=("$corpus")
  # A damaged sound or video file must not make the decoders ask for one
  # huge block (FFmpeg's allocations are capped far below this).
  limits=()
  case $name in fuzz_media | fuzz_video) limits=(-malloc_limit_mb=512) ;; esac
  # An input that hangs fails the target within a minute, not twenty.
  "$target" -max_total_time="$seconds" -timeout=60 -rss_limit_mb=2048 "${limits[@]}" -print_final_stats=0 "${dirs[@]}" \
    >"build-fuzz/$name.log" 2>&1 || { echo "FAILED: $name"; tail -40 "build-fuzz/$name.log"; status=1; }
done
exit $status
