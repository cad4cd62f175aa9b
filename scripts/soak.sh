#!/usr/bin/env bash
# The long soak: SOAK_LEVELS autoplayed levels (default 1000) in SOAK_SEEDS runs of
# the release build, each run a fresh save from the first level on so every arena
# comes round; then the kill test SOAK_KILL_RUNS times. SOAK_COINS > 0 starts every
# save with that balance, so the bot's shopping runs from the first level on. The summary is printed and
# written to build/soak/summary.txt; the exit is 1 when anything crashed or stuck.
set -uo pipefail
cd "$(dirname "$0")/.."
levels="${SOAK_LEVELS:-1000}"
seeds="${SOAK_SEEDS:-5}"
jobs="${SOAK_JOBS:-4}"
kills="${SOAK_KILL_RUNS:-1000}"
coins="${SOAK_COINS:-0}"
zelvan=build/release/app/zelvan
out=build/soak
rm -rf "$out" && mkdir -p "$out"
per=$(( (levels + seeds - 1) / seeds ))
export ZELVAN_ASSETS="${ZELVAN_ASSETS:-$PWD/assets}"

run_seed() {  # seed levels
  local s="$1" n="$2" d="$out/data-$1"
  mkdir -p "$d"
  if [ "$coins" -gt 0 ]; then
    # The game makes its store; the balance goes into its save record.
    "$zelvan" --headless --frames 2 --data-dir "$d" --log-level error >/dev/null 2>&1
    python3 - "$d/playerprefs.db" "$coins" <<'PY'
import json, sqlite3, sys
db = sqlite3.connect(sys.argv[1])
row = db.execute("select value from prefs where key = 'PlayerDataInfo'").fetchone()
info = json.loads(row[0]) if row else {}
info["coins"] = int(sys.argv[2])
db.execute("insert or replace into prefs(key, type, value) values ('PlayerDataInfo', 2, ?)", (json.dumps(info),))
db.commit()
PY
  fi
  "$zelvan" --headless --autoplay --levels "$n" --seed "$s" --report "$out/report-$s.jsonl" \
    --data-dir "$d" --log-level warning >"$out/log-$s.txt" 2>&1
  echo $? >"$out/rc-$s"
}

left=$levels
for s in $(seq 1 "$seeds"); do
  n=$(( left < per ? left : per ))
  [ "$n" -le 0 ] && break
  left=$(( left - n ))
  run_seed "$s" "$n" &
  while [ "$(jobs -rp | wc -l)" -ge "$jobs" ]; do sleep 1; done
done
wait

crashes=0
for rc in "$out"/rc-*; do
  [ "$(cat "$rc")" = 0 ] || { crashes=$((crashes + 1)); echo "run ${rc##*-} exited $(cat "$rc"); see $out/log-${rc##*-}.txt"; }
done
python3 scripts/autoplay_summary.py "$out/summary.txt" "$crashes" "$out"/report-*.jsonl
status=$?

kill_bin=build/test/tests/kill_tests
[ -x "$kill_bin" ] || kill_bin="$(find build -name kill_tests -type f -perm -u+x 2>/dev/null | head -n 1)"
if [ -n "$kill_bin" ]; then
  if ZELVAN_KILL_RUNS="$kills" "$kill_bin" >"$out/kill.txt" 2>&1; then
    echo "kill test: $kills runs passed" | tee -a "$out/summary.txt"
  else
    echo "kill test: FAILED (see $out/kill.txt)" | tee -a "$out/summary.txt"
    status=1
  fi
else
  echo "kill test: no kill_tests binary in build/ (build the test preset)" | tee -a "$out/summary.txt"
fi
exit "$status"
