#!/usr/bin/env bash
# CI jobs beyond the plain build (run after `make test`, whose build/ they compare against):
#   asan   the whole suite under AddressSanitizer and UndefinedBehaviorSanitizer (GCC), the
#          host applications included: they load the sanitized frei0r module, so they run with
#          the sanitizer runtime preloaded;
#   tsan   the concurrent-render tests under ThreadSanitizer (one host on several threads,
#          frei0r instances on several threads, the batch renderer's -j);
#   clang  the plug-in built with clang, plain and with AddressSanitizer, its property list
#          compared byte for byte with the GCC build's.
# Usage: ci_sanitize.sh [asan] [tsan] [clang] (all three by default). Prints when each job starts
# and how long it took.
set -euo pipefail
cd "$(dirname "$0")/.."
jobs=("$@")
[ ${#jobs[@]} -eq 0 ] && jobs=(asan tsan clang)
cores=$(nproc 2>/dev/null || echo 2)
configure() {  # configure DIR [CMake options...]
  local dir=$1
  shift
  cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DLUMACURVE_IPO=OFF \
    -DLUMACURVE_BUILD_BENCH=OFF "$@" > /dev/null
}
# The GCC sanitizer builds optimise less and keep line tables only: instrumented at -O2 with full
# debug information, the qualifier's row kernels alone took 9 minutes to compile, at -O1 under 3.
# Reports still name the file and line.
instrumented=("-DCMAKE_CXX_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG" "-DCMAKE_C_FLAGS_RELWITHDEBINFO=-O1 -g1 -DNDEBUG")

run_asan() {
  configure build-asan -DLUMACURVE_SANITIZE=ON "${instrumented[@]}"
  cmake --build build-asan -j "$cores" > /dev/null
  # ffmpeg, melt and gst-launch-1.0 are not sanitized themselves: wrappers first on PATH preload
  # the runtime the module needs; leaks of the applications' own are not ours to report.
  local runtime wrappers
  runtime=$(gcc -print-file-name=libasan.so)
  wrappers=$PWD/build-asan/preloaded-applications
  mkdir -p "$wrappers"
  # GStreamer keeps its own registry for this run, so that a plug-in it could not load here is
  # not remembered as broken by later, unsanitized runs.
  for app in ffmpeg melt gst-launch-1.0 gst-inspect-1.0; do
    local real
    real=$(command -v "$app") || continue
    printf '#!/bin/sh\nGST_REGISTRY=%s LD_PRELOAD=%s ASAN_OPTIONS=detect_leaks=0:halt_on_error=1 exec %s "$@"\n' \
      "$wrappers/gst-registry.bin" "$runtime" "$real" > "$wrappers/$app"
    chmod +x "$wrappers/$app"
  done
  PATH="$wrappers:$PATH" ASAN_OPTIONS=halt_on_error=1:detect_leaks=1 \
    LSAN_OPTIONS="suppressions=$PWD/tests/lsan.supp:print_suppressions=0" UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
    ctest --test-dir build-asan --output-on-failure -j "$cores" > build-asan/ctest.log ||
    { tail -50 build-asan/ctest.log; return 1; }
  tail -1 build-asan/ctest.log
}

run_tsan() {
  configure build-tsan -DLUMACURVE_SANITIZE_THREAD=ON -DLUMACURVE_BUILD_FREI0R=ON "${instrumented[@]}"
  cmake --build build-tsan -j "$cores" --target hostkit_host_tests frei0r_render_test lumacurve media_tests > /dev/null
  TSAN_OPTIONS="halt_on_error=1 suppressions=$PWD/tests/tsan.supp" ctest --test-dir build-tsan --output-on-failure \
    -R 'SeveralThreads|Concurrent|Parallel|AtAnyJobCount' > build-tsan/ctest.log ||
    { tail -50 build-tsan/ctest.log; return 1; }
  tail -1 build-tsan/ctest.log
}

run_clang() {
  local reference=build/LumaCurve.so
  [ -f "$reference" ] || { echo "ci: $reference is missing: run make test first" >&2; return 1; }
  objcopy -O binary --only-section=.rsrc.PIPL.16000 "$reference" build/pipl-gcc.bin
  for variant in plain asan; do
    local dir=build-clang-$variant sanitize=OFF
    [ "$variant" = asan ] && sanitize=ON
    CC=clang CXX=clang++ configure "$dir" -DLUMACURVE_SANITIZE=$sanitize \
      -DLUMACURVE_BUILD_TESTS=OFF -DLUMACURVE_BUILD_FREI0R=OFF
    cmake --build "$dir" -j "$cores" --target LumaCurve > /dev/null
    objcopy -O binary --only-section=.rsrc.PIPL.16000 "$dir/LumaCurve.so" "$dir/pipl.bin"
    cmp "$dir/pipl.bin" build/pipl-gcc.bin ||
      { echo "ci: the property list of the clang ($variant) build differs" >&2; return 1; }
    local exported
    exported=$(nm -D --defined-only "$dir/LumaCurve.so" | awk '{print $3}')
    [ "$exported" = EffectMain ] ||
      { echo "ci: the clang ($variant) build exports: $exported" >&2; return 1; }
  done
  echo "property list identical in the GCC, clang and clang+ASan builds"
}

# Each job says when it starts, so that a run cut short shows which job it was in.
for job in "${jobs[@]}"; do
  start=$(date +%s)
  echo "ci: $job started at $(date -u +%H:%M:%S)"
  "run_$job"
  echo "ci: $job passed in $(($(date +%s) - start)) s"
done
