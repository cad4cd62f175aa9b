#!/usr/bin/env bash
# The command line refuses what it cannot honour (exit 2, a clear message) and a
# data folder that cannot be used is reported once. $1: the zelvan binary.
set -uo pipefail
zelvan="$1"
work="$(mktemp -d)"
trap 'chmod -R u+w "$work"; rm -rf "$work"' EXIT
failed=0

expect_exit2() {  # message-fragment args...
  local want="$1"; shift
  local out rc
  out="$("$zelvan" "$@" 2>&1)"; rc=$?
  if [ "$rc" -ne 2 ] || ! grep -qF -- "$want" <<<"$out"; then
    echo "FAIL: zelvan $* -> exit $rc, output: $(head -n 2 <<<"$out")"
    failed=1
  fi
}
for s in inf -inf nan NaN 1e308 infinity 35791395 -1 abc; do
  expect_exit2 "--seconds needs" --headless --frames 10 --seconds "$s" --data-dir "$work/d"
done
expect_exit2 "--data-dir needs a folder name" --headless --frames 1 --data-dir ""

# A file where the folder should be: one line about it, and the run still ends normally.
touch "$work/file"
out="$("$zelvan" --headless --frames 120 --start --data-dir "$work/file" 2>&1)"; rc=$?
n="$(grep -c "cannot create data folder" <<<"$out")"
if [ "$rc" -ne 0 ] || [ "$n" -ne 1 ]; then
  echo "FAIL: --data-dir on a file: exit $rc, the folder error logged $n times"
  grep "\[error\]" <<<"$out" | head
  failed=1
fi

# A saved game in a folder that cannot be written: played from the saved level.
if ! command -v python3 >/dev/null; then
  echo "(no python3: the read-only folder case is not run)"
  exit "$failed"
fi
mkdir "$work/ro"
"$zelvan" --headless --frames 1 --data-dir "$work/ro" >/dev/null 2>&1
sqlite3_set() {  # the store's own table, written by the game's format
  python3 - "$1" <<'PY'
import sqlite3, sys
db = sqlite3.connect(sys.argv[1])
db.execute("INSERT OR REPLACE INTO prefs (key, type, value) VALUES ('PlayerDataInfo', 2, '{\"level\":2,\"coins\":55}')")
db.commit(); db.close()
PY
}
sqlite3_set "$work/ro/playerprefs.db"
chmod -R a-w "$work/ro"
run_ro=("$zelvan" --headless --frames 120 --start --data-dir "$work/ro")
if [ "$(id -u)" -eq 0 ]; then run_ro=(setpriv --reuid=65534 --regid=65534 --clear-groups "${run_ro[@]}"); fi
chmod o+rx "$work"
out="$("${run_ro[@]}" 2>&1)"; rc=$?
if [ "$rc" -ne 0 ] || ! grep -q "SaveSystem.Level = 2" <<<"$out" || \
   [ "$(grep -c "will not be kept" <<<"$out")" -ne 1 ] || grep -q "could not be flushed" <<<"$out"; then
  echo "FAIL: read-only data folder: exit $rc"
  grep -E "SaveSystem.Level|kept|\[error\]|\[warning\]" <<<"$out" | head
  failed=1
fi
[ "$failed" -eq 0 ] && echo "bad options: all refused as expected"
exit "$failed"
