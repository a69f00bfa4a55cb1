# Per-file split of an add from the program's log ("Log\VQLog.txt", whose lines carry their times),
# medians in ms: the probe as the encoder process timed it; from the worker's last log line of one
# file to its first of the next, less that probe (the row, the next request, the start and end
# around the tool, the reply); the worker's four log lines; and the whole time per file, from one
# file's first line to the next one's. The encoder logs its line after its reply, so lines are
# matched by the file's path. Usage: awk -f add_log_split.awk VQLog.txt
function ms(stamp,   p, t) { split(stamp, p, " "); split(p[2], t, ":"); return (t[1] * 3600 + t[2] * 60 + t[3]) * 1000 }
function median(a, n,   i, j, x) {
  for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
  return n ? a[int((n + 1) / 2)] : 0
}
function folder(path) { sub(/[^\\]*$/, "", path); return path }
BEGIN { FS = "\t" }
$1 == 3 && $3 ~ /probed in [0-9]+ ms/ {
  path = $3; sub(/^EncoderProxy: /, "", path); sub(/(: | is not a readable).*/, "", path)
  p = $3; sub(/.*probed in /, "", p); probe[path] = p + 0; np++; probes[np] = p + 0; next
}
$3 ~ /^Add File:.* Successful/ {
  path = $3; sub(/^Add File:/, "", path); sub(/ Successful.*/, "", path)
  na++; added[na] = path; a[na] = ms($2); next
}
$3 ~ /^Get Media info/ && na { g[na] = ms($2); next }
END {
  for (i = 2; i <= na; i++)
    if ((i - 1) in g && added[i] in probe) { nc++; around[nc] = a[i] - g[i - 1] - probe[added[i]] }
  for (i = 1; i <= na; i++) if (i in g) { no++; own[no] = g[i] - a[i] }
  # Only within one drop: the files of a drop share their folder.
  for (i = 2; i <= na; i++) if (folder(added[i]) == folder(added[i - 1])) { nf++; whole[nf] = a[i] - a[i - 1] }
  printf "per file (median of %d): probe inside the encoder %.0f ms; row, next request, start and end " \
         "around the tool and reply %.0f ms; the worker's four log lines %.0f ms; a whole file %.0f ms\n",
         np, median(probes, np), median(around, nc), median(own, no), median(whole, nf)
}
