#!/usr/bin/env python3
"""Turns the autoplay bot's balance logs (gulch --autoplay-log) into balance/report.md and PNG
plots: coins over time, time to each unlock, coin income per minute, battle win time per level.
It checks the pace against the genre's: the first unlock within 60 s, unlocks every one to three
minutes, no wait longer than five minutes. balance/notes.md, when present, is copied in as the
report's notes. Run by scripts/balance.sh.

    tools/balance_report.py --out balance LOG.csv...   (LOG.out next to each: the bot's output)
"""
import argparse
import csv
import os
import statistics

import matplotlib

matplotlib.use("Agg")
import matplotlib.pyplot as plt  # noqa: E402

FIRST_UNLOCK_S = 60
GAP_LOW_S, GAP_HIGH_S = 60, 180
WALL_S = 300


def read_log(path):
    run = {"samples": [], "unlocks": [], "battles": [], "finish": None, "summary": ""}
    with open(path, newline="") as f:
        for row in csv.reader(f):
            if not row or row[0] == "event":
                continue
            kind, t = row[0], float(row[1])
            if kind == "sample":
                run["samples"].append((t, int(row[2]), int(row[3]), int(row[4])))
            elif kind == "unlock":
                run["unlocks"].append((t, row[2]))
            elif kind == "battle":
                run["battles"].append((t, int(row[2]), float(row[3]), row[4]))
            elif kind == "finish":
                run["finish"] = (t, row[2] == "1")
    out = os.path.splitext(path)[0] + ".out"
    if os.path.exists(out):
        with open(out) as f:
            lines = [l.strip() for l in f if l.startswith("autoplay: finished") or l.startswith("autoplay: not finished")]
        run["summary"] = lines[-1] if lines else ""
    return run


def mmss(t):
    t = int(round(t))
    return f"{t // 60}:{t % 60:02d}"


def gaps(run):
    times = [0.0] + [t for t, _ in run["unlocks"]]
    return [b - a for a, b in zip(times, times[1:])]


def save_plot(fig, ax, out, file, xlabel, ylabel, title, legend_size=8):
    """Labels a finished plot and writes it as out/file."""
    ax.set_xlabel(xlabel)
    ax.set_ylabel(ylabel)
    ax.set_title(title)
    ax.legend(fontsize=legend_size)
    fig.tight_layout()
    fig.savefig(os.path.join(out, file), dpi=110)
    plt.close(fig)


def plot_coins(runs, out):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for name, run in runs:
        ts = [s[0] / 60 for s in run["samples"]]
        line, = ax.plot(ts, [s[1] for s in run["samples"]], label=f"{name}: held")
        ax.plot(ts, [s[2] for s in run["samples"]], "--", color=line.get_color(), alpha=0.6, label=f"{name}: earned in all")
        for t, _ in run["unlocks"]:
            ax.axvline(t / 60, color=line.get_color(), alpha=0.12)
    save_plot(fig, ax, out, "coins.png", "game minutes", "coins",
              "Coins over time (vertical lines: unlocks)", legend_size=7)


def plot_unlocks(runs, out):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for name, run in runs:
        ts = [t / 60 for t, _ in run["unlocks"]]
        ax.step([0] + ts, range(len(ts) + 1), where="post", label=name)
    first = runs[0][1]["unlocks"]
    for i, (t, pad) in enumerate(first):
        ax.annotate(pad.replace("Pad_", ""), (t / 60, i + 1), fontsize=6, xytext=(3, -3), textcoords="offset points")
    save_plot(fig, ax, out, "unlocks.png", "game minutes", "unlocks",
              "Time to each unlock (labels: the first seed's pads)")


def income(run):
    """Coins earned in each whole game minute."""
    per = {}
    for t, _, earned, _ in run["samples"]:
        per[int(t // 60)] = earned
    minutes = sorted(per)
    return [(m + 1, per[m] - (per[minutes[i - 1]] if i else 0)) for i, m in enumerate(minutes)]


def plot_income(runs, out):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for name, run in runs:
        inc = income(run)
        ax.plot([m for m, _ in inc], [c for _, c in inc], marker=".", label=name)
    save_plot(fig, ax, out, "income.png", "game minute", "coins earned in the minute",
              "Coin income per minute")


def plot_battles(runs, out):
    fig, ax = plt.subplots(figsize=(8, 4.5))
    for name, run in runs:
        won = [(lvl, secs) for _, lvl, secs, result in run["battles"] if result == "won"]
        if won:
            ax.plot([l for l, _ in won], [s for _, s in won], marker="o", label=name)
    save_plot(fig, ax, out, "battles.png", "battle level", "seconds to win",
              "Battle win time per level")


def verdicts(runs):
    lines = []
    for name, run in runs:
        g = gaps(run)
        if not g:
            lines.append(f"- {name}: no unlock at all.")
            continue
        first = g[0]
        later = g[1:]
        in_band = sum(GAP_LOW_S <= x <= GAP_HIGH_S for x in later)
        fast = sum(x < GAP_LOW_S for x in later)
        walls = [(x, run["unlocks"][i + 1][1]) for i, x in enumerate(later) if x > WALL_S]
        text = (f"- {name}: first unlock at {mmss(first)} ({'within' if first <= FIRST_UNLOCK_S else 'later than'} 60 s); "
                f"{len(later)} more, median gap {mmss(statistics.median(later)) if later else '-'}, "
                f"{in_band} within 1–3 min, {fast} faster than a minute; longest wait {mmss(max(g))}")
        text += f" ({len(walls)} walls over 5 min: " + ", ".join(f"{p} after {mmss(x)}" for x, p in walls) + ")" if walls else \
            " (no wall over 5 min)"
        lines.append(text + ".")
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--out", default="balance")
    ap.add_argument("logs", nargs="+")
    args = ap.parse_args()
    runs = [(os.path.splitext(os.path.basename(p))[0], read_log(p)) for p in sorted(args.logs)]
    os.makedirs(args.out, exist_ok=True)
    plot_coins(runs, args.out)
    plot_unlocks(runs, args.out)
    plot_income(runs, args.out)
    has_battles = any(r["battles"] for _, r in runs)
    has_wins = any(result == "won" for _, r in runs for *_, result in r["battles"])
    if has_wins:
        plot_battles(runs, args.out)

    md = ["# Balance report", "",
          "Written by `scripts/balance.sh`: the autoplay bot plays the town from an empty save on each seed, "
          "on the fast clock (game time below). Genre pace: the first unlock within 60 s, then an unlock every "
          "one to three minutes, no wait longer than five minutes.", "", "## Runs", ""]
    for name, run in runs:
        end = run["finish"]
        md.append(f"- {name}: {run['summary'] or 'no summary'}" + (f" (log ends at {mmss(end[0])})" if end else ""))
    md += ["", "## Pace", ""] + verdicts(runs)
    md += ["", "## Plots", "", "![Coins over time](coins.png)", "", "![Time to each unlock](unlocks.png)", "",
           "![Coin income per minute](income.png)", ""]
    md += ["![Battle win time per level](battles.png)", ""] if has_wins else \
        ["No battle was won in these runs, so there is no battle plot" +
         (" (the battles fought are listed below)." if has_battles else "."), ""]
    md += ["## Unlocks", "", "| # | " + " | ".join(n for n, _ in runs) + " |", "|---|" + "---|" * len(runs)]
    longest = max(len(r["unlocks"]) for _, r in runs)
    for i in range(longest):
        cells = []
        for _, r in runs:
            if i < len(r["unlocks"]):
                t, pad = r["unlocks"][i]
                cells.append(f"{pad} {mmss(t)} (+{mmss(gaps(r)[i])})")
            else:
                cells.append("")
        md.append(f"| {i + 1} | " + " | ".join(cells) + " |")
    if has_battles:
        md += ["", "## Battles", ""]
        for name, r in runs:
            for t, lvl, secs, result in r["battles"]:
                md.append(f"- {name}: level {lvl} {result} at {mmss(t)} in {secs:.0f} s")
    notes = os.path.join(args.out, "notes.md")
    if os.path.exists(notes):
        with open(notes) as f:
            md += ["", "## Notes", "", f.read().strip()]
    with open(os.path.join(args.out, "report.md"), "w") as f:
        f.write("\n".join(md) + "\n")


if __name__ == "__main__":
    main()
