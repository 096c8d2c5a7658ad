#!/usr/bin/env bash
# Runs the benchmarks behind the README's performance table and prints them as one Markdown
# report: every format × case at 1080p (ns/px and × a memcpy of the frame), 4K against 1080p,
# concurrent renders on 1 to 8 threads, the frei0r module, and ffmpeg's chain against ours; then
# each speed goal, met or missed in this run, from the unrounded figures.
#
# Usage: bench/report.sh [BUILD_DIR]   (default: build)
#   CORE=N      the one CPU the single-core runs are pinned to (default: the last one allowed)
#   CORES=LIST  the CPUs of the concurrent renders (default: the first 8 allowed, or all)
set -euo pipefail

source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=${1:-build}

fail() {
  echo "bench/report.sh: $*" >&2
  exit 1
}

for program in bench_render bench_frei0r; do
  [[ -x "$build_dir/bench/$program" ]] ||
    fail "$build_dir/bench/$program missing (build with make build, or cmake --build $build_dir)"
done

# The CPUs this shell may run on, one per line, from the kernel's list (0-3,8,10-11).
allowed_cpus() {
  local list
  list=$(sed -n 's/^Cpus_allowed_list:[[:space:]]*//p' /proc/self/status 2>/dev/null || true)
  [[ -n "$list" ]] || list="0-$(($(nproc) - 1))"
  tr ',' '\n' <<<"$list" | awk -F- '{ last = NF > 1 ? $2 : $1; for (c = $1; c <= last; c++) print c }'
}
mapfile -t cpus < <(allowed_cpus)
core=${CORE:-${cpus[-1]}}
if [[ -z "${CORES:-}" ]]; then
  count=${#cpus[@]}
  ((count > 8)) && count=8
  CORES=$(IFS=,; echo "${cpus[*]:0:count}")
fi
pin() {
  if command -v taskset >/dev/null 2>&1; then taskset -c "$1" "${@:2}"; else "${@:2}"; fi
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# Each section adds its speed goals to $work/goals.md as it reads its figures, unrounded: a ratio
# printed as 2.0× may be 2.04× and miss "2× or less". goal(MET, TEXT, FIGURES) writes one line.
goals="$work/goals.md"
: >"$goals"
goal_function='
  function goal(met, text, figures) {
    printf "- %s: %s (%s)\n", (met ? "met" : "missed"), text, figures >> goals
  }'

# run_csv CPUS NAME PROGRAM [ARGS...]: the program's CSV output in $work/NAME.csv.
run_csv() {
  local cpus=$1 name=$2 program=$3
  shift 3
  pin "$cpus" "$build_dir/bench/$program" "$@" --benchmark_format=csv >"$work/$name.csv" \
    2>"$work/$name.log" || { tail -n 5 "$work/$name.log" >&2; fail "$program $* failed"; }
}

echo "# Luma Curve benchmarks"
echo
echo "$(date -u '+%Y-%m-%d %H:%M UTC'), $(nproc) CPUs, load $(cut -d' ' -f1-3 /proc/loadavg)," \
  "single-core runs on CPU $core"
echo

run_csv "$core" render bench_render --benchmark_filter='^Render/.*/(1080p|4K)/'

# CSV rows: "Render/FORMAT/CASE/SIZE/...",...; the counters by their header names.
awk -F, -v goals="$goals" "$goal_function"'
  /^name,/ { for (i = 1; i <= NF; i++) column[$i] = i; next }
  /^"Render\// {
    gsub(/"/, "", $1); split($1, part, "/")
    key = part[2] SUBSEP part[3] SUBSEP part[4]
    ns[key] = $column["\"ns_per_pixel\""]; times[key] = $column["\"x_memcpy16\""]
    memcpy[key] = $column["\"memcpy16_ns_per_pixel\""]
  }
  # One cell of a format x case table: the 1080p figures, or 4K against 1080p per frame; each
  # cell also widens the range of the memcpy figure beside it.
  function cell(format, case_, scaling,    small, big, m) {
    small = format SUBSEP case_ SUBSEP "1080p"; big = format SUBSEP case_ SUBSEP "4K"
    if (!(small in ns) || (scaling && !(big in ns))) return " – |"
    m = scaling ? 4 * memcpy[big] / memcpy[small] : memcpy[small]
    if (m < low) low = m
    if (m > high) high = m
    if (scaling) return sprintf(" %.2f× |", 4 * ns[big] / ns[small])
    return sprintf(" %.2f (%.1f×) |", ns[small], times[small])
  }
  # A goal on the 1080p table: the formats that meet it, and the ones above it.
  function per_format(case_, limit, text,    f, key, met, all, above) {
    met = 0; all = 0; above = ""
    for (f = 1; f <= nf; f++) {
      key = formats[f] SUBSEP case_ SUBSEP "1080p"
      if (!(key in times)) continue
      all++
      if (times[key] <= limit) met++
      else above = above sprintf("%s\"%s\" %.2f×", (above == "" ? "; above it: " : ", "), formats[f], times[key])
    }
    if (all > 0) goal(met == all, text, sprintf("%d of %d formats%s", met, all, above))
  }
  function table(scaling,    f, c, row) {
    low = 1e9; high = 0
    row = "| format |"; for (c = 1; c <= nc; c++) row = row " " cases[c] " |"; print row
    row = "|---|"; for (c = 1; c <= nc; c++) row = row "---|"; print row
    for (f = 1; f <= nf; f++) {
      row = "| \"" formats[f] "\" |"
      for (c = 1; c <= nc; c++) row = row cell(formats[f], cases[c], scaling)
      print row
    }
    print ""
  }
  END {
    nf = split("VUya VUYA BGra Bgra bgra Vuya vuya vUYa", formats, " ")
    nc = split("defaults curve full full_soften_10 full_edge_thinning", cases, " ")
    print "## One core, 1080p: ns/px (× a memcpy of the frame in 16-byte pixels)"
    print ""
    table(0)
    printf "The memcpy, measured right after each case, took %.2f–%.2f ns/px.\n\n", low, high
    print "## 4K against 1080p: the time of a frame"
    print ""
    table(1)
    if (high > 0) printf "A memcpy of the frame, measured beside each case: %.2f–%.2f×.\n", low, high
    per_format("full", 2, "\"full\" at 2× the memcpy or less in every format")
    per_format("full_soften_10", 3, "\"full_soften_10\" at 3× the memcpy or less in every format")
    met = 0; all = 0; worst = 0
    for (f = 1; f <= nf; f++) for (c = 1; c <= nc; c++) {
      small = formats[f] SUBSEP cases[c] SUBSEP "1080p"; big = formats[f] SUBSEP cases[c] SUBSEP "4K"
      if (!(small in ns) || !(big in ns)) continue
      all++; scale = 4 * ns[big] / ns[small]
      if (scale <= 4.3) met++
      if (scale > worst) worst = scale
    }
    if (all > 0) {
      goal(met == all, "4K at 4.3× a 1080p frame or less in every case",
        sprintf("%d of %d cases; the most %.2f×", met, all, worst))
    }
  }' "$work/render.csv"
echo

echo "## Concurrent renders (\"VUya\", 1080p, CPUs $CORES)"
echo
run_csv "$CORES" concurrent bench_render --benchmark_filter='^ConcurrentRender'
awk -F, -v goals="$goals" "$goal_function"'
  /^name,/ { for (i = 1; i <= NF; i++) column[$i] = i; next }
  /^"ConcurrentRender\// {
    gsub(/"/, "", $1); split($1, part, "/"); sub(/threads:/, "", part[6])
    rate[part[3], part[6]] = $column["\"pixels_per_s\""]
  }
  END {
    print "| case | threads | Gpx/s | × one thread | ÷ threads |"
    print "|---|---|---|---|---|"
    split("full full_soften_10", kinds, " ")
    for (k = 1; k <= 2; k++) for (n = 1; n <= 8; n *= 2) {
      kind = kinds[k]
      if (!((kind, n) in rate) || !((kind, 1) in rate)) continue
      gain = rate[kind, n] / rate[kind, 1]
      printf "| %s | %d | %.2f | %.2f | %.2f |\n", kind, n, rate[kind, n] / 1e9, gain, gain / n
      if (n > 1 && (!(kind in lowest) || gain / n < lowest[kind])) { lowest[kind] = gain / n; at[kind] = n }
    }
    for (k = 1; k <= 2; k++) if (kinds[k] in lowest) {
      goal(lowest[kinds[k]] >= 0.6,
        "\"" kinds[k] "\" on N threads at 0.6 · N the throughput of one or more",
        sprintf("the least %.2f · N, on %d threads", lowest[kinds[k]], at[kinds[k]]))
    }
  }' "$work/concurrent.csv"
echo

echo "## The frei0r module (8-bit, 1080p, one core)"
echo
run_csv "$core" frei0r bench_frei0r
awk -F, -v goals="$goals" "$goal_function"'
  /^name,/ { for (i = 1; i <= NF; i++) column[$i] = i; next }
  /^"BM_Frei0rUpdate\// {
    gsub(/"/, "", $1); sub(/^BM_Frei0rUpdate\//, "", $1)
    printf "- %s: %.2f ns/px (%.1f× the memcpy)\n", $1, $column["\"ns_per_pixel\""],
      $column["\"x_memcpy\""]
    times[$1] = $column["\"x_memcpy\""]
  }
  END {
    if (("qualifier_curve" in times) && ("qualifier_curve_soften_10" in times)) {
      a = times["qualifier_curve"]; b = times["qualifier_curve_soften_10"]
      goal(a <= 2 && b <= 3, "the frei0r module at 2× the memcpy or less, 3× with Soften 10",
        sprintf("%.2f×, %.2f×", a, b))
    }
  }' "$work/frei0r.csv"
echo

echo "## Inside ffmpeg, one thread each (1080p BGRA)"
echo
if command -v ffmpeg >/dev/null 2>&1; then
  pin "$core" bash "$source_dir/bench/ffmpeg_compare.sh" "$build_dir" >"$work/ffmpeg.txt" ||
    fail "bench/ffmpeg_compare.sh failed"
  sed 's/^/    /' "$work/ffmpeg.txt"
  awk -v goals="$goals" "$goal_function"'
    /^ratio/ { goal($NF + 0 >= 10, "inside ffmpeg at 10× its chain or more", sprintf("%.2f×", $NF)) }
  ' "$work/ffmpeg.txt"
else
  echo "ffmpeg is not installed: no comparison."
fi
echo

echo "## The goals, in this run"
echo
cat "$goals"
