# Per-file split of an add from the program's log ("Log\VQLog.txt", whose lines carry their times),
# medians in ms: the probe as the encoder process timed it, its reply to the worker's first log
# line, the worker's log lines up to the last one, and from there (the row, the next request) to
# the start of the next probe. Usage: awk -f add_log_split.awk VQLog.txt
function ms(stamp,   p, t) { split(stamp, p, " "); split(p[2], t, ":"); return (t[1] * 3600 + t[2] * 60 + t[3]) * 1000 }
function median(a, n,   i, j, x) {
  for (i = 2; i <= n; i++) { x = a[i]; for (j = i - 1; j >= 1 && a[j] > x; j--) a[j + 1] = a[j]; a[j + 1] = x }
  return n ? a[int((n + 1) / 2)] : 0
}
BEGIN { FS = "\t" }
$1 == 3 && $3 ~ /probed in [0-9]+ ms/ {
  t = ms($2); p = $3; sub(/.*probed in /, "", p); p += 0
  if (g) { nr++; row[nr] = t - p - g }
  np++; probe[np] = p; e = t; g = 0; next
}
$3 ~ /^Add File:.* Successful/ && e { na++; reply[na] = ms($2) - e; a = ms($2); next }
$3 ~ /^Get Media info/ && a { g = ms($2); no++; own[no] = g - a; a = 0; next }
END {
  printf "per file (median of %d): probe inside the encoder %.0f ms; reply and first log line %.0f ms; " \
         "the worker's four log lines %.0f ms; row and next request %.0f ms\n",
         np, median(probe, np), median(reply, na), median(own, no), median(row, nr)
}
