#!/usr/bin/env bash
# Runs the game's tests again and again while busy loops load every core, to
# show that none of them depends on the machine's speed: their waits are in
# game time and their sound follows the test clock. Not part of CI.
#   tools/repeat-game-tests.sh [runs] [busy loops] [ctest selection...]
# Defaults: 20 runs, 8 loops, every game test (-L game), in build-test (made
# by tools/run-tests.sh); KA_BUILD names another build folder. Each run's failures are listed; the last line counts
# the runs that passed and failed. The tests read their data from the source tree, so the repetition stops when
# that tree changes under it (run it from a worktree of its own while working on).
set -uo pipefail
cd "$(dirname "$0")/.."
runs=${1:-20}
busy=${2:-8}
shift $(( $# > 2 ? 2 : $# ))
selection=("$@")
[ ${#selection[@]} -gt 0 ] || selection=(-L game)
build=${KA_BUILD:-build-test}
jobs=$(nproc)
[ -d "$build" ] || { echo "no $build: build it first (tools/run-tests.sh makes build-test)" >&2; exit 2; }
cmake --build "$build" -j "$jobs" >/dev/null || exit 2

# What the tests read besides the build: the commit and the files changed
# from it.
tree_state() { git rev-parse HEAD 2>/dev/null; git status --porcelain --untracked-files=no 2>/dev/null; }
state=$(tree_state)
echo "source tree: $(git rev-parse --short HEAD 2>/dev/null) $(git status --porcelain --untracked-files=no 2>/dev/null | wc -l) changed files"

loops=()
stop_loops() { for p in "${loops[@]}"; do kill "$p" 2>/dev/null; done; }
trap stop_loops EXIT
for _ in $(seq "$busy"); do
  ( while :; do :; done ) &
  loops+=($!)
done

passed=0
failed=0
log=$(mktemp -d)
for run in $(seq "$runs"); do
  start=$(date +%s)
  if ctest --test-dir "$build" "${selection[@]}" -j "$jobs" --timeout 600 --output-on-failure > "$log/run$run.txt" 2>&1; then
    passed=$((passed + 1))
    result=passed
  else
    failed=$((failed + 1))
    result=failed
  fi
  summary=$(grep -E 'tests passed' "$log/run$run.txt" | tail -n 1)
  echo "run $run: $result in $(( $(date +%s) - start )) s, load $(cut -d' ' -f1 /proc/loadavg): $summary"
  grep -E '^\s+[0-9]+ - ' "$log/run$run.txt" | sed 's/^/    /'
  if [ "$(tree_state)" != "$state" ]; then
    echo "the source tree changed during run $run: it counts as failed, stopped"
    if [ "$result" = passed ]; then
      passed=$((passed - 1))
      failed=$((failed + 1))
    fi
    break
  fi
done
echo "runs: $passed passed, $failed failed (logs in $log)"
[ "$failed" -eq 0 ]
