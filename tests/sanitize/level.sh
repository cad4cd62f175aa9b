#!/usr/bin/env bash
# One long headless level (3,600 frames, started at once) on the sanitized binary.
# Any AddressSanitizer or UndefinedBehaviorSanitizer report fails it.
set -euo pipefail
root="$(cd "$(dirname "$0")/../.." && pwd)"
binary="${1:-$root/build/sanitize/app/zelvan}"
data="$(mktemp -d)"
log="$data/run.log"
trap 'rm -rf "$data"' EXIT
export ASAN_OPTIONS="detect_leaks=1:detect_stack_use_after_return=1:strict_init_order=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan.supp"
export SDL_AUDIODRIVER=dummy ZELVAN_ASSETS="$root/assets"
rc=0
"$binary" --headless --frames 3600 --start --data-dir "$data/save" >"$log" 2>&1 || rc=$?
if [ "$rc" -ne 0 ] || grep -qE "runtime error:|ERROR: (Address|Leak)Sanitizer" "$log"; then
  tail -n 60 "$log"
  echo "sanitized level: failed (exit $rc)"
  exit 1
fi
grep -o "Stopped after 3600 frames.*" "$log"
echo "sanitized level: clean"
