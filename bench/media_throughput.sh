#!/usr/bin/env bash
# Frames per second of lumacurve render on a 1080p 10-bit 4:2:2 clip (3 s of testsrc2 in FFV1)
# with presets/demo.json, FFV1 out, at -j 1 and -j 2, against ffmpeg re-encoding the same clip
# without the effect. Usage: bench/media_throughput.sh [BUILD_DIR] (default build-ipo).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build-ipo}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=3 -pix_fmt yuv422p10le \
  -colorspace bt709 -color_primaries bt709 -color_trc bt709 -c:v ffv1 "$scratch/in.mkv"

seconds() {
  local start end
  start=$(date +%s.%N)
  "$@"
  end=$(date +%s.%N)
  awk -v a="$start" -v b="$end" 'BEGIN { print b - a }'
}

frames=75
reencode=$(seconds ffmpeg -v error -i "$scratch/in.mkv" -c:v ffv1 "$scratch/ffmpeg.mkv")
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { print a / b }'; }
printf 'ffmpeg FFV1 to FFV1, no effect: %.2f fps\n' "$(ratio "$frames" "$reencode")"
for jobs in 1 2; do
  took=$(seconds "$build_dir/lumacurve" render "$scratch/in.mkv" "$scratch/out-$jobs.mkv" -q \
    --preset "$source_dir/presets/demo.json" -j "$jobs")
  printf 'lumacurve -j %d: %.2f fps (%.2f of ffmpeg without the effect)\n' "$jobs" \
    "$(ratio "$frames" "$took")" "$(ratio "$reencode" "$took")"
done
cmp -s "$scratch/out-1.mkv" "$scratch/out-2.mkv" && echo "-j 1 and -j 2 wrote the same bytes"
