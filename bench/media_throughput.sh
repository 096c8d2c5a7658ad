#!/usr/bin/env bash
# Frames per second of lumacurve render with presets/demo.json on a 1080p 10-bit 4:2:2 clip (3 s
# of testsrc2 in FFV1, FFV1 out) and on a sequence of 96 1080p 16-bit TIFF pictures, at each job
# count of JOBS (default "1 2 4 8"), against ffmpeg re-encoding the clip without the effect; every
# job count must write the bytes of -j 1. Usage: bench/media_throughput.sh [BUILD_DIR] (default
# build).
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-$source_dir/build}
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
job_counts=${JOBS:-1 2 4 8}
for jobs in $job_counts; do
  took=$(seconds "$build_dir/lumacurve" render "$scratch/in.mkv" "$scratch/out-$jobs.mkv" -q \
    --preset "$source_dir/presets/demo.json" -j "$jobs")
  printf 'video, lumacurve -j %d: %.2f fps (%.2f of ffmpeg without the effect)\n' "$jobs" \
    "$(ratio "$frames" "$took")" "$(ratio "$reencode" "$took")"
  cmp -s "$scratch/out-1.mkv" "$scratch/out-$jobs.mkv" || echo "video: -j $jobs wrote other bytes"
done

mkdir -p "$scratch/seq"
ffmpeg -v error -f lavfi -i testsrc2=size=1920x1080:rate=25:duration=3.84 -pix_fmt rgb48le \
  "$scratch/seq/in.%04d.tif"
sequence_frames=96
single=""
first_jobs=""
for jobs in $job_counts; do
  mkdir -p "$scratch/seq-$jobs"
  took=$(seconds "$build_dir/lumacurve" render "$scratch/seq/in.%04d.tif" \
    "$scratch/seq-$jobs/out.%04d.tif" -q --preset "$source_dir/presets/demo.json" -j "$jobs")
  [ -z "$single" ] && single=$took && first_jobs=$jobs
  printf 'sequence, lumacurve -j %d: %.2f fps (%.2fx -j %d)\n' "$jobs" \
    "$(ratio "$sequence_frames" "$took")" "$(ratio "$single" "$took")" "$first_jobs"
  diff -rq "$scratch/seq-$first_jobs" "$scratch/seq-$jobs" >/dev/null ||
    echo "sequence: -j $jobs wrote other bytes"
done
