#!/usr/bin/env bash
# Races every shipped arena headless over many seeds (20 by default) with the player
# standing still, and prints per arena the median and worst time for the first
# opponent to reach the final stage. Fails when an opponent never gets there or
# stands still on the way. Usage: bench/race_soak.sh [seeds] [build dir]
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
seeds=${1:-20}
build=${2:-$root/build/test}
ZELVAN_RACE_SEEDS=$seeds "$build/tests/game_tests" --gtest_filter='ShippedArenas/AIRaceTest.*' 2>&1 |
  grep -E '^\[race\]|Failure|stood still|arrivals|^\[  (PASSED|FAILED) ' || true
