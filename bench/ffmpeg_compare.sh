#!/usr/bin/env bash
# Frame rate of the effect inside ffmpeg (the frei0r module) against ffmpeg's nearest chain of its
# own filters (hsvkey + gblur + curves + maskedmerge), both on one thread over the same 1080p
# BGRA frames, decoded once to a raw file.
#
# Usage: bench/ffmpeg_compare.sh [BUILD_DIR]   (default: build; FRAMES=100 sets the frame count)
set -euo pipefail

build_dir=${1:-build}
frames=${FRAMES:-100}
width=1920
height=1080

fail() {
  echo "ffmpeg_compare: $*" >&2
  exit 1
}

command -v ffmpeg >/dev/null 2>&1 || fail "ffmpeg not found on PATH (apt-get install ffmpeg)"
module="$build_dir/frei0r/lumacurve.so"
[[ -f "$module" ]] || fail "frei0r module $module missing (build the lumacurve_frei0r target)"
effect="$build_dir/LumaCurve.so"
[[ -f "$effect" ]] || fail "effect library $effect missing (build the LumaCurve target)"
filters=$(ffmpeg -hide_banner -filters 2>/dev/null)
for filter in frei0r hsvkey gblur curves maskedmerge alphaextract; do
  grep -Eq "^ [^ ]+ +$filter " <<<"$filters" || fail "this ffmpeg has no $filter filter"
done
[[ "$frames" =~ ^[1-9][0-9]*$ ]] || fail "FRAMES=$frames is not a positive whole number"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
raw="$work/frames.bgra"
ffmpeg -hide_banner -loglevel error -f lavfi -i "testsrc2=size=${width}x${height}:rate=25" \
  -frames:v "$frames" -pix_fmt bgra -f rawvideo "$raw" || fail "could not write the test frames"

# The same kind of settings on both sides: a hue, saturation and luma window with soft edges, a
# 4-point S-curve through (0,0) (0.25,0.15) (0.75,0.85) (1,1), and the mask blurred by 10.
curve="0/0 0.25/0.15 0.75/0.85 1/1"
chain="[0:v]split=3[key][grade][base];\
[key]format=yuva444p,hsvkey=hue=120:sat=0.5:val=0.5:similarity=0.3:blend=0.1,alphaextract,\
gblur=sigma=10,format=gbrp[mask];\
[grade]curves=all='$curve',format=gbrp[graded];\
[base]format=gbrp[plain];\
[plain][graded][mask]maskedmerge,format=bgra"

# The frei0r module takes every value by position up to the last one given: output, split view,
# layout, split percent, 16 curve points (x, y; 0..1 over 0..255), show mask, hue centre, hue
# start threshold/softness, end threshold/softness, the same for saturation and luma, soften
# (0..1 over 0..50: 0.2 is 10), edge thinning (0.5 is 0), invert.
points="0|0|0.25|0.15|0.75|0.85|1|1$(printf '|0%.0s' $(seq 24))"
qualifier="n|0.5|0.2|0.05|0.6|0.05|0.1|0.05|0.9|0.05|0.15|0.05|0.85|0.05|0.2|0.5|None"
params="Composite|n|Horizontal|0.5|$points|$qualifier"

# Runs ffmpeg on the raw frames with one thread everywhere and prints its wall time in seconds.
run_seconds() {
  local log="$work/run.log"
  if ! ffmpeg -hide_banner -nostats -benchmark -threads 1 -filter_threads 1 \
    -filter_complex_threads 1 -f rawvideo -pix_fmt bgra -s "${width}x${height}" -r 25 -i "$raw" \
    "$@" -f null - >"$log" 2>&1; then
    tail -n 5 "$log" >&2
    fail "ffmpeg failed running: $*"
  fi
  # The module passes frames through unchanged when it cannot run the effect: no figure then.
  if grep -q "lumacurve (frei0r):" "$log"; then
    fail "$(grep "lumacurve (frei0r):" "$log" | head -n 1)"
  fi
  sed -n 's/.*rtime=\([0-9.]*\)s.*/\1/p' "$log" | tail -n 1
}

export FREI0R_PATH="$build_dir/frei0r"
export LUMACURVE_PLUGIN="$effect"

ffmpeg_seconds=$(run_seconds -filter_complex "$chain")
ours_seconds=$(run_seconds -vf "frei0r=filter_name=lumacurve:filter_params=$params")
[[ -n "$ffmpeg_seconds" && -n "$ours_seconds" ]] || fail "ffmpeg printed no benchmark time"

awk -v n="$frames" -v a="$ffmpeg_seconds" -v b="$ours_seconds" 'BEGIN {
  fa = n / a; fb = n / b
  printf "ffmpeg hsvkey+gblur+curves+maskedmerge: %.2f fps\n", fa
  printf "lumacurve frei0r module:                %.2f fps\n", fb
  printf "ratio lumacurve / ffmpeg:               %.2f\n", fb / fa
}'
