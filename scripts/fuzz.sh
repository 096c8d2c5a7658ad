#!/usr/bin/env bash
# Builds the fuzz targets with clang, AddressSanitizer and UndefinedBehaviorSanitizer into
# build-fuzz/ and runs each for FUZZ_SECONDS (default 60), growing its corpus in
# build-fuzz/corpus/NAME from the committed seeds. A crash stops with the reproducer's path;
# copy it into tests/fuzz/corpus/NAME/ and it is replayed by every `make test`.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds="${FUZZ_SECONDS:-60}"
build="${FUZZ_BUILD:-build-fuzz}"
command -v clang++ > /dev/null || { echo "fuzz: clang++ is missing (Debian package clang)" >&2; exit 1; }

CC=clang CXX=clang++ cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DLUMACURVE_SANITIZE=ON -DLUMACURVE_FUZZ=ON -DLUMACURVE_IPO=OFF -DLUMACURVE_BUILD_BENCH=OFF \
  > /dev/null
targets=$(sed -n 's/^ *lumacurve_add_fuzz_target(\([a-z_0-9]*\) .*/\1/p' tests/fuzz/CMakeLists.txt)
cmake --build "$build" -j "$(nproc)" --target $(for t in $targets; do echo "${t}_fuzzer"; done)

# The fuzzers link the sanitizer runtime as a shared library, so that the plug-in they load shares
# it; halt on the first report of either sanitizer.
export ASAN_OPTIONS="verify_asan_link_order=0:halt_on_error=1:detect_leaks=1"
export UBSAN_OPTIONS="halt_on_error=1:print_stacktrace=1"
for target in $targets; do
  corpus="$build/corpus/$target"
  mkdir -p "$corpus" "$build/crashes/$target"
  echo "fuzz: $target for ${seconds}s"
  "$build/tests/fuzz/${target}_fuzzer" -max_total_time="$seconds" -print_final_stats=1 \
    -artifact_prefix="$build/crashes/$target/" "$corpus" "tests/fuzz/corpus/$target" 2>&1 |
    grep -E '^(stat::number_of_executed_units|stat::peak_rss_mb|==[0-9]+==ERROR|SUMMARY|artifact_prefix|Test unit written)' || true
  if ls "$build/crashes/$target"/* > /dev/null 2>&1; then
    echo "fuzz: $target found a fault; reproducers in $build/crashes/$target/" >&2
    exit 1
  fi
done
