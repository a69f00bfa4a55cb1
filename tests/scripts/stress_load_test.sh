#!/usr/bin/env bash
# The flake hunt's load: busy loops at the priority of the shell that starts them, each held on
# its core, that end when stopped and, should that shell be killed outright, by themselves.
# Usage: stress_load_test.sh <scripts/stress-load.sh>
set -u
load="$1"
work=$(mktemp -d)
starter=
pids=()
left=
# Whatever this test started goes with it, by number, whatever the checks found.
trap 'kill -9 $starter "${pids[@]}" $left 2>/dev/null; rm -rf "$work"' EXIT
failures=0
fail() {
  echo "FAILED: $*"
  failures=$((failures + 1))
}
core=$(python3 -c 'import os; print(min(os.sched_getaffinity(0)))')
# Waits at most 5 s for every process named to be gone.
gone_within() {
  local step pid alive
  for ((step = 0; step < 50; step++)); do
    alive=0
    for pid in "$@"; do
      # A process of ours that has ended but is not yet reaped counts as gone.
      if [ -e "/proc/$pid" ] && [ "$(awk '{print $3}' "/proc/$pid/stat" 2>/dev/null)" != Z ]; then alive=1; fi
    done
    [ "$alive" -eq 0 ] && return 0
    sleep 0.1
  done
  return 1
}

# A shell at a priority of its own starts two loops on one core and stays until it is killed.
nice -n 3 bash -c 'source "$1"; stress_load_start "$2" "$2"; echo "${stress_load_pids[*]}" >"$3.tmp"
  mv "$3.tmp" "$3"; while :; do sleep 1; done' starter "$load" "$core" "$work/pids" &
starter=$!
for ((step = 0; step < 100; step++)); do
  [ -s "$work/pids" ] && break
  sleep 0.1
done
read -r -a pids <"$work/pids" || fail "the starter named no loops"
[ "${#pids[@]}" -eq 2 ] || fail "two loops started, ${#pids[@]} named"
for pid in "${pids[@]}"; do
  # Relative to the starter's own: the test may itself run niced.
  nice=$(awk '{print $19}' "/proc/$pid/stat")
  starter_nice=$(awk '{print $19}' "/proc/$starter/stat")
  [ "$nice" = "$starter_nice" ] || fail "loop $pid runs at nice $nice, not at its starter's $starter_nice"
  cpus=$(taskset -pc "$pid" | sed 's/.*: //')
  [ "$cpus" = "$core" ] || fail "loop $pid may run on $cpus, not only on core $core"
  state=$(awk '{print $3}' "/proc/$pid/stat")
  case "$state" in R | S) ;; *) fail "loop $pid is in state $state" ;; esac
done
# Killed outright: no trap of the starter runs, and the loops end by themselves.
kill -9 "$starter"
wait "$starter" 2>/dev/null
starter=
gone_within "${pids[@]}" || fail "loops ${pids[*]} outlived the shell that started them"

# Stopped: every loop has ended when the stop returns.
left=$(bash -c 'source "$1"; stress_load_start "$2"; pids="${stress_load_pids[*]}"; stress_load_stop
  for pid in $pids; do [ -e "/proc/$pid" ] && echo "$pid"; done' stopper "$load" "$core")
[ -z "$left" ] || fail "loops $left still ran after the stop"

[ "$failures" -eq 0 ] && echo "stress load: all checks passed"
exit $((failures > 0))
