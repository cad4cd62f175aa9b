#!/usr/bin/env bash
# Autoplay's options refuse bad values with one line and exit 2 before anything runs.
# $1: the zelvan binary.
set -uo pipefail
zelvan="$1"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
expect_exit2() {  # message-fragment args...
  local want="$1"; shift
  local out rc
  out="$("$zelvan" "$@" --data-dir "$work/d" 2>&1)"; rc=$?
  local first
  first="$(head -n 1 <<<"$out")"
  # The error is the first line (the usage text follows); nothing of a level ran.
  if [ "$rc" -ne 2 ] || [[ "$first" != "zelvan: "*"$want"* ]] || grep -q "SaveSystem.Level" <<<"$out"; then
    echo "FAIL: zelvan $* -> exit $rc, output: $(head -n 2 <<<"$out")"
    failed=1
  fi
}
for n in 0 -3 x 1.5 ""; do
  expect_exit2 "--levels needs a whole number >= 1" --headless --autoplay --levels "$n"
done
for k in 2 -0.1 nan x; do
  expect_exit2 "--autoplay-skill needs a number from 0 to 1" --headless --autoplay --autoplay-skill "$k"
done
expect_exit2 "both steer" --headless --start --stick 0,1 --autoplay
expect_exit2 "both steer" --headless --start --rehearse-finish --autoplay
expect_exit2 "does not exist" --headless --autoplay --levels 1 --report "$work/missing/r.jsonl"
expect_exit2 "--report needs a file name" --headless --autoplay --levels 1 --report ""
[ -e "$work/d" ] && { echo "FAIL: a refused command line made the data folder"; failed=1; }
exit "$failed"
