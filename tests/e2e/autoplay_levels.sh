#!/usr/bin/env bash
# The short soak: LEVELS autoplayed levels from a fresh save, headless, in one run.
# Each finishes with a result and no stuck character, the run covers more than one
# arena, the saved level equals the wins, and a second run with the same seed
# reports the same races. $1: the zelvan binary, $2: the level count.
set -uo pipefail
zelvan="$1"
levels="${2:-10}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
for run in a b; do
  mkdir -p "$work/$run"
  if ! "$zelvan" --headless --autoplay --levels "$levels" --seed 7 --report "$work/$run.jsonl" \
      --data-dir "$work/$run" --log-level warning >"$work/$run.log" 2>&1; then
    echo "FAIL: run $run exited $?"; tail -n 20 "$work/$run.log"; exit 1
  fi
done
python3 - "$work" "$levels" <<'PY'
import json, sqlite3, sys, pathlib
work, levels = pathlib.Path(sys.argv[1]), int(sys.argv[2])
runs = {}
for run in "ab":
    rows = [json.loads(l) for l in (work / f"{run}.jsonl").read_text().splitlines() if l.strip()]
    runs[run] = rows
rows = runs["a"]
fail = []
if len(rows) != levels:
    fail.append(f"{len(rows)} report lines, wanted {levels}")
for r in rows:
    if r["result"] not in ("win", "lose"):
        fail.append(f"level {r['run']} ({r['arena']}) ended {r['result']}")
    if r["stuck"]:
        fail.append(f"level {r['run']} ({r['arena']}) stuck: {r['stuck']}")
    if not r["characters"] or r["frames"] <= 0 or r["place"] < 1:
        fail.append(f"level {r['run']}: incomplete line {r}")
if len({r["arena"] for r in rows}) < 2:
    fail.append("every level played the same arena")
strip = lambda rs: [{k: v for k, v in r.items() if k != "wallSeconds"} for r in rs]
if strip(runs["a"]) != strip(runs["b"]):
    fail.append("the same seed raced differently")
wins = sum(r["result"] == "win" for r in rows)
db = sqlite3.connect(str(work / "a" / "playerprefs.db"))
saved = [json.loads(v)["level"] for (v,) in db.execute("select value from prefs where key = 'PlayerDataInfo'")]
if saved != [wins]:
    fail.append(f"saved level {saved}, wins {wins}")
for f in fail:
    print("FAIL:", f)
print(f"{len(rows)} levels, {wins} wins, arenas {sorted({r['arena'] for r in rows})}")
sys.exit(1 if fail else 0)
PY
