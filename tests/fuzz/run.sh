#!/usr/bin/env bash
# Runs every fuzz target for FUZZ_SECONDS (default 60) from its committed seeds in
# tests/fuzz/corpus/<target>/. New inputs go to build/fuzz/corpus/ (not committed);
# an input that crashes is copied into the committed corpus, where `make test` (the
# corpus test) replays it, and the run fails. FUZZ_TARGETS limits the targets.
set -uo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
build="$root/build/fuzz"
seconds="${FUZZ_SECONDS:-60}"
targets="${FUZZ_TARGETS:-player_record local_channel game_config remote_params scene_json prefab_json arena_description unlock_files}"
export ZELVAN_ASSETS="$root/assets" SDL_AUDIODRIVER=dummy
export ASAN_OPTIONS="detect_leaks=0:abort_on_error=1" UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
failed=0
printf "%-18s %10s %8s %8s %8s  %s\n" target executions exec/s seeds corpus result
for t in $targets; do
  seeds="$root/tests/fuzz/corpus/$t"
  work="$build/corpus/$t"
  crashes="$build/crashes/$t"
  log="$build/logs/$t.log"
  mkdir -p "$work" "$crashes" "$(dirname "$log")"
  rm -f "$crashes"/*
  "$build/fuzz_$t" "$work" "$seeds" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$crashes/" -print_final_stats=1 >"$log" 2>&1
  rc=$?
  execs="$(sed -n 's/^stat::number_of_executed_units: *//p' "$log" | tail -n 1)"
  speed="$(sed -n 's/^stat::average_exec_per_sec: *//p' "$log" | tail -n 1)"
  result=ok
  found=("$crashes"/*)
  if [ "$rc" -ne 0 ] || [ -e "${found[0]}" ]; then
    result="FAILED (exit $rc, log $log)"
    failed=1
    for f in "${found[@]}"; do
      [ -e "$f" ] || continue
      cp "$f" "$seeds/$(basename "$f")"
      result="$result; kept $(basename "$f") in tests/fuzz/corpus/$t"
    done
  fi
  printf "%-18s %10s %8s %8s %8s  %s\n" "$t" "${execs:-?}" "${speed:-?}" "$(ls "$seeds" | wc -l)" \
    "$(ls "$work" | wc -l)" "$result"
done
exit "$failed"
