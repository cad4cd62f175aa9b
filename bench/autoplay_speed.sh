#!/usr/bin/env bash
# Headless autoplay speed and memory: RUNS runs (default 3) of LEVELS levels (default
# 20) of the release build from a fresh save. Prints, per run and as medians, game
# seconds per wall second (the whole process, boot and scene changes included) and
# the peak resident memory. Targets: at least 300x real time, at most 60 MB.
set -euo pipefail
cd "$(dirname "$0")/.."
zelvan="${ZELVAN:-build/release/app/zelvan}"
runs="${RUNS:-3}"
levels="${LEVELS:-20}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
export ZELVAN_ASSETS="${ZELVAN_ASSETS:-$PWD/assets}"
for r in $(seq 1 "$runs"); do
  mkdir -p "$work/d$r"
  start=$(date +%s.%N)
  /usr/bin/time -f "%M" -o "$work/rss$r" "$zelvan" --headless --autoplay --levels "$levels" --seed "$r" \
    --report "$work/r$r.jsonl" --data-dir "$work/d$r" --log-level warning >/dev/null 2>&1
  end=$(date +%s.%N)
  echo "$start $end" >"$work/t$r"
done
python3 - "$work" "$runs" <<'PY'
import json, statistics, sys, pathlib
work, runs = pathlib.Path(sys.argv[1]), int(sys.argv[2])
speeds, rss = [], []
for r in range(1, runs + 1):
    game = sum(json.loads(l)["gameSeconds"] for l in (work / f"r{r}.jsonl").read_text().splitlines() if l.strip())
    start, end = map(float, (work / f"t{r}").read_text().split())
    mb = int((work / f"rss{r}").read_text().split()[-1]) / 1024
    speeds.append(game / (end - start)); rss.append(mb)
    print(f"run {r}: {game:.0f} game s in {end - start:.1f} wall s = {speeds[-1]:.0f}x real time, peak {mb:.1f} MB")
print(f"autoplay median: {statistics.median(speeds):.0f}x real time (target >= 300x), "
      f"peak memory {statistics.median(rss):.1f} MB (target <= 60 MB)")
PY
