#!/usr/bin/env bash
# Measures msbdump on the benchmark shapes and prints one table row per shape:
# the listing's size, user-space instructions per byte of listing (callgrind),
# wall time against cat of the same listing (both writing into a pipe that
# nobody reads; the median of paired hyperfine runs), the same ratio with a
# real reader (`| wc -c`), and peak memory (maximum resident set), after the
# machine and the text copier it measured.
#
#   bench/run.sh [RUNS]     needs valgrind, hyperfine and GNU time
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-15}

cmake -S . -B build-bench -DCMAKE_BUILD_TYPE=Release -DMSBDUMP_BENCH=ON \
  -DMSBDUMP_BUILD_TESTS=OFF >/dev/null
cmake --build build-bench -j2 >/dev/null
msbdump=build-bench/msbdump

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
build-bench/bench/msbdump_make_shapes "$work"

peak_kib() { /usr/bin/time -f '%M' "$msbdump" "$1" 2>&1 >/dev/null | tail -n 1; }

# Median wall time in milliseconds of a command, from hyperfine's JSON.
median_ms() {
  hyperfine --runs "$runs" --warmup 2 --output=pipe --export-json "$work/t.json" \
    "$1" >/dev/null 2>&1
  python3 -c 'import json,sys; print("%.1f" % (1000 * json.load(open(sys.argv[1]))["results"][0]["median"]))' \
    "$work/t.json"
}

one_block_kib=$(peak_kib "$work/one-block.msb")
# The copier this processor gets, from the same choice msbdump makes: a
# fall-back to the baseline copier costs speed but passes every test.
copier=$(build-bench/bench/msbdump_listing_benchmark --benchmark_filter='^list_shape/short$' \
  --benchmark_min_time=0.01 2>&1 | sed -n 's/^text copier: //p')
echo "machine: $(grep -m1 'model name' /proc/cpuinfo | cut -d: -f2 | sed 's/^ *//'), $(nproc) cores; $(date -u +%Y-%m-%d)"
echo "text copier: ${copier:-unknown}"
echo "one-block archive: peak memory $one_block_kib KiB"
echo
echo "| shape | listing | instructions/byte | msbdump | cat | ratio | ratio into wc -c | peak memory |"
echo "|---|---|---|---|---|---|---|---|"
for shape in short realistic dense escapes amplified; do
  archive="$work/$shape.msb"
  "$msbdump" "$archive" >"$work/listing"
  size=$(stat -c %s "$work/listing")
  instructions=$(valgrind --tool=callgrind --callgrind-out-file=/dev/null \
    "$msbdump" "$archive" 2>&1 >/dev/null | sed -n 's/.*Collected : \([0-9]*\).*/\1/p')
  per_byte=$(python3 -c "print('%.2f' % ($instructions / $size))")
  ours=$(median_ms "$msbdump $archive")
  theirs=$(median_ms "cat $work/listing")
  ratio=$(python3 -c "print('%.2f' % ($ours / $theirs))")
  piped_ours=$(median_ms "$msbdump $archive | wc -c")
  piped_theirs=$(median_ms "cat $work/listing | wc -c")
  piped_ratio=$(python3 -c "print('%.2f' % ($piped_ours / $piped_theirs))")
  peak=$(peak_kib "$archive")
  printf '| %s | %s bytes | %s | %s ms | %s ms | %s | %s | %s KiB |\n' \
    "$shape" "$size" "$per_byte" "$ours" "$theirs" "$ratio" "$piped_ratio" "$peak"
done
