#!/usr/bin/env python3
"""Runs chosen ctest tests many times in the test lanes and reports every failing case.

Started by scripts/stress.sh, which builds, starts the lanes and the processor load first. It runs
its own scheduler instead of ctest's, so that one suite can run in every lane at once: each job is
one ctest test (its command, working folder and time limit as ctest knows them) in one run, given
a free lane exactly as ctest gives one (CTEST_RESOURCE_GROUP_0_LANE). GoogleTest shuffles the
cases of every process with a seed printed here, so that order dependence between the cases of a
suite shows too.

Prints one line per finished run and, at the end, every failing case with its count, the seed of
its first failure and the first lines of that failure's output (the whole output is kept under
the report folder). Exit status: 0 when nothing failed, 1 otherwise.
"""
import argparse
import json
import os
import queue
import random
import re
import subprocess
import sys
import threading
import time

FAILED_CASE = re.compile(r"^\[  FAILED  \] ([A-Za-z0-9_/.]+\.[A-Za-z0-9_/]+)(?:, where|\s+\(\d+ ms\)|$)")
PASSED_PROCESS = re.compile(r"^\[  PASSED  \] ")


def load_tests(build_dir, ctest_args):
    listing = subprocess.run(
        ["ctest", "--test-dir", build_dir, "--show-only=json-v1", *ctest_args],
        check=True, capture_output=True, text=True).stdout
    tests = []
    for test in json.loads(listing).get("tests", []):
        properties = {p["name"]: p["value"] for p in test.get("properties", [])}
        if properties.get("DISABLED"):
            continue
        environment = dict(os.environ)
        for entry in properties.get("ENVIRONMENT", []):
            name, _, value = entry.partition("=")
            environment[name] = value
        tests.append({
            "name": test["name"],
            "command": test["command"],
            "directory": properties.get("WORKING_DIRECTORY", build_dir),
            "timeout": float(properties.get("TIMEOUT", 600)),
            "cost": float(properties.get("COST", 0)),
            "environment": environment,
            "skip": properties.get("SKIP_REGULAR_EXPRESSION", []),
            # How ctest judges a test that is not a GoogleTest process (the build checks).
            "pass": properties.get("PASS_REGULAR_EXPRESSION", []),
            "fail": properties.get("FAIL_REGULAR_EXPRESSION", []),
            "will_fail": str(properties.get("WILL_FAIL", "")).upper() in ("1", "ON", "TRUE", "YES"),
        })
    # Longest first within a run, as ctest orders them, so that a run does not end on one long test.
    tests.sort(key=lambda t: -t["cost"])
    return tests


class Tally:
    def __init__(self, report_dir, runs):
        self.lock = threading.Lock()
        self.report_dir = report_dir
        self.failures = {}  # case -> {"count", "first": (run, seed, file)}
        self.left_in_run = {}
        self.failed_in_run = {run: 0 for run in range(runs)}
        self.started = time.monotonic()

    def record(self, run, seed, test, output, cases):
        with self.lock:
            for case in cases:
                entry = self.failures.setdefault(case, {"count": 0, "first": None})
                entry["count"] += 1
                if entry["first"] is None:
                    safe = re.sub(r"[^A-Za-z0-9_.-]", "_", case)
                    path = os.path.join(self.report_dir, f"{safe}.run{run + 1}.log")
                    with open(path, "w", encoding="utf-8", errors="replace") as log:
                        log.write(f"test {test['name']}, run {run + 1}, GTEST_RANDOM_SEED={seed}\n")
                        log.write(output)
                    entry["first"] = (run, seed, path, output)
            if cases:
                self.failed_in_run[run] += 1

    def finish_job(self, run, total_runs):
        with self.lock:
            self.left_in_run[run] -= 1
            if self.left_in_run[run] == 0:
                elapsed = time.monotonic() - self.started
                print(f"run {run + 1}/{total_runs} done at {elapsed:.0f} s: "
                      f"{self.failed_in_run[run]} failing test process(es)", flush=True)


def failing_cases(test, output, status, timed_out):
    cases = sorted({m.group(1) for line in output.splitlines() if (m := FAILED_CASE.match(line.strip()))})
    if cases:
        return cases
    if timed_out:
        return [f"{test['name']} (timed out after {test['timeout']:.0f} s)"]
    # ctest's rules (its expressions let "." match line ends too): a pass expression decides alone; otherwise the exit status (inverted by
    # WILL_FAIL); a fail expression fails the test either way.
    if test["pass"]:
        passed = any(re.search(p, output, re.DOTALL) for p in test["pass"])
        reason = "its output did not match the expected text"
    else:
        passed = (status != 0) if test["will_fail"] else (status == 0)
        reason = f"process ended with status {status}" + (" though it should fail" if test["will_fail"] else "")
    if passed and any(re.search(p, output, re.DOTALL) for p in test["fail"]):
        passed, reason = False, "its output matched a failure text"
    return [] if passed else [f"{test['name']} ({reason})"]


def run_job(lane, run, seed, test):
    environment = dict(test["environment"])
    environment.update({
        "CTEST_RESOURCE_GROUP_COUNT": "1",
        "CTEST_RESOURCE_GROUP_0": "lane",
        "CTEST_RESOURCE_GROUP_0_LANE": f"id:{lane},slots:1",
        "GTEST_SHUFFLE": "1",
        "GTEST_RANDOM_SEED": str(seed),
    })
    process = subprocess.Popen(test["command"], cwd=test["directory"], env=environment,
                               stdout=subprocess.PIPE, stderr=subprocess.STDOUT, start_new_session=True)
    timed_out = False
    try:
        output, _ = process.communicate(timeout=test["timeout"])
    except subprocess.TimeoutExpired:
        timed_out = True
        os.killpg(process.pid, 9)
        output, _ = process.communicate()
    return process.returncode, timed_out, output.decode("utf-8", errors="replace")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--build-dir", required=True)
    parser.add_argument("--lanes", type=int, required=True)
    parser.add_argument("--runs", type=int, required=True)
    parser.add_argument("--report-dir", required=True)
    parser.add_argument("--seed", type=int, default=None)
    parser.add_argument("ctest_args", nargs=argparse.REMAINDER)
    args = parser.parse_args()
    ctest_args = [a for a in args.ctest_args if a != "--"]

    tests = load_tests(args.build_dir, ctest_args)
    if not tests:
        print("stress: no test matches", " ".join(ctest_args), file=sys.stderr)
        return 2
    os.makedirs(args.report_dir, exist_ok=True)
    base_seed = args.seed if args.seed is not None else random.randrange(1, 99999)
    print(f"stress: {len(tests)} test(s) x {args.runs} run(s) in {args.lanes} lane(s); "
          f"seeds {base_seed} to {base_seed + args.runs - 1} (GTEST_RANDOM_SEED, one per run)", flush=True)

    tally = Tally(args.report_dir, args.runs)
    jobs = queue.Queue()
    for run in range(args.runs):
        tally.left_in_run[run] = len(tests)
        for test in tests:
            jobs.put((run, test))

    def worker(lane):
        while True:
            try:
                run, test = jobs.get_nowait()
            except queue.Empty:
                return
            # GoogleTest takes seeds from 1 to 99999.
            seed = (base_seed + run - 1) % 99999 + 1
            status, timed_out, output = run_job(lane, run, seed, test)
            skipped = status == 0 and any(re.search(p, output, re.DOTALL) for p in test["skip"])
            tally.record(run, seed, test, output, [] if skipped else failing_cases(test, output, status, timed_out))
            tally.finish_job(run, args.runs)

    threads = [threading.Thread(target=worker, args=(lane,), daemon=True) for lane in range(args.lanes)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()

    total = sum(entry["count"] for entry in tally.failures.values())
    print(f"stress: {args.runs} run(s) of {len(tests)} test(s) in {time.monotonic() - tally.started:.0f} s, "
          f"{total} failure(s) in {len(tally.failures)} case(s)")
    for case, entry in sorted(tally.failures.items(), key=lambda item: -item[1]["count"]):
        run, seed, path, output = entry["first"]
        print(f"\nFAILED {entry['count']}x {case}: first in run {run + 1} (GTEST_RANDOM_SEED={seed}), "
              f"whole output in {path}")
        lines = [line for line in output.splitlines() if line.strip()]
        interesting = [i for i, line in enumerate(lines) if "Failure" in line or "FAILED" in line or "error" in line]
        start = max(0, (interesting[0] if interesting else 0) - 5)
        for line in lines[start:start + 40]:
            print("    " + line)
    return 1 if tally.failures else 0


if __name__ == "__main__":
    sys.exit(main())
