# The flake hunt's processor load, sourced by stress.sh: one busy loop per named core, held on that
# core, at the priority of the shell that starts it, so that it takes about half of the core from a
# test beside it (a loop at the lowest priority would take almost nothing). A loop spins in rounds
# of about a tenth of a second and ends once the shell that started it is no longer its parent (gone,
# even as a zombie not yet reaped), so that no loop outlives that shell however it ends.
stress_load_pids=()

# Starts a busy loop on each core named (numbers as taskset takes them).
stress_load_start() {
  # Taken here: an argument of a command started with & is expanded in the forked child.
  local core starter=$BASHPID
  for core in "$@"; do
    taskset -c "$core" bash -c 'while read -r _ _ _ parent _ </proc/$BASHPID/stat && [ "$parent" = "$1" ]; do
        for ((i = 0; i < 30000; i++)); do :; done
      done' stress-load "$starter" &
    stress_load_pids+=($!)
  done
}

# Ends every loop started here and waits for each.
stress_load_stop() {
  local pid
  for pid in "${stress_load_pids[@]}"; do kill "$pid" 2>/dev/null; done
  for pid in "${stress_load_pids[@]}"; do wait "$pid" 2>/dev/null; done
  stress_load_pids=()
}
