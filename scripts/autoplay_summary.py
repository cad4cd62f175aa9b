#!/usr/bin/env python3
"""Summarises autoplay reports (JSON lines): levels, wins, level lengths, stuck
levels and characters, what the bot bought, its win rate per level band. Usage:
autoplay_summary.py OUT_FILE CRASHES REPORT..."""
import json
import statistics
import sys


def main():
    out_path, crashes, reports = sys.argv[1], int(sys.argv[2]), sys.argv[3:]
    rows, bad = [], 0
    for path in reports:
        try:
            with open(path) as f:
                for line in f:
                    line = line.strip()
                    if not line:
                        continue
                    try:
                        rows.append(json.loads(line))
                    except ValueError:
                        bad += 1
        except OSError:
            pass
    lengths = sorted(r["gameSeconds"] for r in rows)
    wins = sum(1 for r in rows if r["result"] == "win")
    stuck_levels = sum(1 for r in rows if r["result"] == "stuck")
    stuck_chars = sum(len(r["stuck"]) for r in rows)
    game = sum(r["gameSeconds"] for r in rows)
    wall = sum(r["wallSeconds"] for r in rows)
    bought = [b for r in rows for b in r.get("bought", [])]
    bands = {"0-2": (0, 2), "3-9": (3, 9), "10+": (10, 10**9)}
    lines = [
        f"levels {len(rows)}",
        f"wins {wins}",
        f"median level {statistics.median(lengths) if lengths else 0:.1f} s",
        f"worst level {lengths[-1] if lengths else 0:.1f} s",
        f"stuck levels {stuck_levels}",
        f"stuck characters {stuck_chars}",
        f"crashes {crashes}",
        f"unreadable lines {bad}",
        f"speed {game / wall if wall > 0 else 0:.0f}x real time",
        f"shop {len(bought)} items bought for {sum(b['price'] for b in bought)} coins",
        "arenas " + ", ".join(sorted({r["arena"] for r in rows})),
    ]
    for name, (lo, hi) in bands.items():
        band = [r for r in rows if lo <= r["level"] <= hi]
        won = sum(1 for r in band if r["result"] == "win")
        rate = f"{100.0 * won / len(band):.0f}%" if band else "-"
        lines.append(f"win rate levels {name}: {rate} of {len(band)}")
    text = "\n".join(lines) + "\n"
    sys.stdout.write(text)
    with open(out_path, "w") as f:
        f.write(text)
    return 0 if crashes == 0 and stuck_levels == 0 and stuck_chars == 0 and bad == 0 else 1


if __name__ == "__main__":
    sys.exit(main())
