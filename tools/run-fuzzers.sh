#!/usr/bin/env bash
# Runs the fuzz targets built by tools/build-fuzzers.sh.
#   tools/run-fuzzers.sh [seconds per target] [targets at once] [target...]
# Defaults: 600 seconds, 4 at once, every target. Each target starts from its
# seeds (written by the target itself), its regression inputs and what earlier
# runs found (fuzz-out/<name>/corpus); new crashing inputs land in
# fuzz-out/<name>/ and the log in fuzz-out/<name>.log. A summary line per
# target gives its executions, its time and whether it crashed. Every folder
# and file is named by absolute path, so the script runs from any folder: a
# target may change its working folder while it runs an input, and libFuzzer
# reads and writes its corpus all along.
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-600}
parallel=${2:-4}
shift $(( $# > 2 ? 2 : $# ))
bin=$root/build-fuzz/fuzz
if [ $# -gt 0 ]; then
  names=("$@")
else
  names=()
  for f in "$bin"/*_fuzz; do names+=("$(basename "$f" _fuzz)"); done
fi
[ ${#names[@]} -gt 0 ] || { echo "no fuzz targets: run tools/build-fuzzers.sh first" >&2; exit 1; }

run_one() {
  local name=$1 out=$root/fuzz-out/$1
  mkdir -p "$out/corpus" "$out/seeds"
  KA_FUZZ_WRITE_SEEDS="$out/seeds" "$bin/${name}_fuzz" 2>/dev/null
  local dirs=("$out/corpus" "$out/seeds")
  [ -d "$root/fuzz/regressions/$name" ] && dirs+=("$root/fuzz/regressions/$name")
  local start=$SECONDS
  "$bin/${name}_fuzz" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -malloc_limit_mb=200 -print_final_stats=1 -artifact_prefix="$out/" \
    "${dirs[@]}" >"$out.log" 2>&1
  local status=$?
  local runs
  runs=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$out.log" | grep -o '[0-9]*$' | tail -1)
  [ -n "$runs" ] || runs=$(grep -o '^#[0-9]*' "$out.log" | tail -1 | tr -d '#')
  echo "$name: ${runs:-0} executions in $((SECONDS - start)) s, $([ $status -eq 0 ] && echo 'no fault' || echo "FAULT (exit $status), see $out.log")"
}

mkdir -p "$root/fuzz-out"
running=0
for name in "${names[@]}"; do
  run_one "$name" &
  running=$((running + 1))
  if [ $running -ge "$parallel" ]; then
    wait -n
    running=$((running - 1))
  fi
done
wait
