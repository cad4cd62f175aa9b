#!/usr/bin/env bash
# Runs every benchmark program of the release build and prints medians.
set -euo pipefail
cd "$(dirname "$0")/.."
for b in build/release/bench/bench_*; do
  [ -x "$b" ] || continue
  echo "== $(basename "$b")"
  "$b" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true --benchmark_min_time=0.2 "$@"
done
echo "== autoplay (headless levels)"
bash bench/autoplay_speed.sh
