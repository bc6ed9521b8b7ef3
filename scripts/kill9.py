#!/usr/bin/env python3
"""Kill-9 reliability check of the save folder.

Runs the headless town saving in a loop (build/app/gulch-save-soak) and kills it with SIGKILL
at random moments, KILLS times (default 1000). After every kill each record must parse and
hold its old or its new value: the value of the last round the saver reported done, or the
one it was writing; before any round is done, the record's value from before that run or the
first value of the run. A record moved aside as damaged fails the check too.

    python3 scripts/kill9.py [--kills N] [--seed S] [--build DIR]
"""
import argparse, json, random, shutil, signal, subprocess, sys, tempfile, time, pathlib

ROOT = pathlib.Path(__file__).resolve().parent.parent


def read_records(folder):
    """Each record's value, or raises with what is wrong."""
    f = pathlib.Path(folder)
    def load(name):
        p = f / name
        if not p.exists():
            return None
        return json.loads(p.read_text())
    values = {}
    t = load("GameTimer.json")
    values["GameTimer"] = None if t is None else int(round(t))
    lv = load("LevelController.json")
    values["LevelController"] = None if lv is None else sum(1 << i for i, b in enumerate(lv) if b)
    sc = load("SoakCount.json")
    values["SoakCount"] = None if sc is None else sc["value"]
    prefs = pathlib.Path(str(folder) + "-prefs") / "prefs.json"  # the preference store sits beside the save folder
    pr = json.loads(prefs.read_text()) if prefs.exists() else None
    values["prefs"] = None if pr is None else next(
        (v for k, v in _walk(pr) if k == "GamePlayCount"), None)
    gd = load("data.game")
    values["data.game"] = None if gd is None else ("ok" if gd == {} else "bad")
    damaged = [p.name for p in f.iterdir() if ".corrupt-" in p.name]
    if damaged:
        raise ValueError("records moved aside as damaged: " + ", ".join(damaged))
    return values


def _walk(j):
    if isinstance(j, dict):
        for k, v in j.items():
            yield k, v
            yield from _walk(v)
    elif isinstance(j, list):
        for v in j:
            yield from _walk(v)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--kills", type=int, default=1000)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--build", default=str(ROOT / "build"))
    args = ap.parse_args()
    exe = pathlib.Path(args.build) / "app" / "gulch-save-soak"
    if not exe.exists():
        sys.exit(f"kill9: {exe} not found; build first (bash scripts/build.sh)")
    rng = random.Random(args.seed)
    folder = tempfile.mkdtemp(prefix="gulch-kill9-")
    # A copy of the saver, so a rebuild during the run cannot pull it away.
    saver = pathlib.Path(tempfile.mkdtemp(prefix="gulch-kill9-bin-")) / exe.name
    shutil.copy2(exe, saver)
    exe = saver
    prev = {"GameTimer": None, "LevelController": None, "SoakCount": None, "prefs": None, "data.game": None}
    start = 1
    failures = 0
    rounds_total = 0
    mid_round = 0
    t0 = time.time()
    for kill in range(1, args.kills + 1):
        out = tempfile.TemporaryFile()
        proc = subprocess.Popen([str(exe), "--data-dir", folder, "--from", str(start)], stdout=out,
                                stderr=subprocess.DEVNULL)
        time.sleep(rng.uniform(0.05, 0.5))
        proc.send_signal(signal.SIGKILL)
        proc.wait()
        if proc.returncode != -signal.SIGKILL:
            # It ended by itself (a scene that does not load, a crash): nothing was tested.
            print(f"kill {kill}: FAIL: the saver exited with code {proc.returncode} before the kill")
            failures += 1
            break
        out.seek(0)
        done = [int(l.split()[1]) for l in out.read().decode().splitlines() if l.startswith("done ")]
        last = done[-1] if done else None
        try:
            values = read_records(folder)
        except Exception as e:  # a record that does not parse, or one moved aside
            print(f"kill {kill}: FAIL: {e}")
            failures += 1
            break
        for name, v in values.items():
            if name == "data.game":
                ok = v in (None, "ok") if prev[name] is None else v == "ok"
            elif last is None:
                ok = v in (prev[name], start)
            else:
                ok = v in (last, last + 1)
            if not ok:
                print(f"kill {kill}: FAIL: {name} = {v}, expected old {prev[name] if last is None else last} "
                      f"or new {start if last is None else last + 1}")
                failures += 1
        if last is not None:
            rounds_total += len(done)
        if any(values[n] != values["GameTimer"] for n in ("LevelController", "SoakCount", "prefs")):
            mid_round += 1
        prev = values
        numbers = [v for k, v in values.items() if isinstance(v, int)]
        start = (max(numbers) if numbers else 0) + 1
        if failures:
            break
        if kill % 100 == 0:
            print(f"kill9: {kill} kills, {rounds_total} rounds saved, {mid_round} kills caught a round half-written")
    dt = time.time() - t0
    print(f"kill9: {kill} kills in {dt:.0f} s, {rounds_total} complete save rounds, "
          f"{mid_round} kills landed mid-round; {'FAILED' if failures else 'every record parsed and held its old or new value'}")
    shutil.rmtree(folder, ignore_errors=True)
    shutil.rmtree(folder + "-prefs", ignore_errors=True)
    shutil.rmtree(saver.parent, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
