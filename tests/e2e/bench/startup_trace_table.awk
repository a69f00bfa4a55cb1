# The start-up trace lines of a log ("Startup trace: <step>: <own> ms, at <since creation> ms"),
# of one or more starts, as a table: each step in its order with the median of its own time and
# of the time since the process was created.
BEGIN { FS = "\t" }
{
  text = $3
  if (text !~ /^Startup trace: /) next
  sub(/^Startup trace: /, "", text)
  at = text; sub(/.*, at /, "", at); sub(/ ms$/, "", at)
  own = text; sub(/ ms, at .*/, "", own); sub(/.*: /, "", own)
  step = text; sub(/: [0-9.]+ ms, at .*/, "", step)
  if (!(step in seen)) { seen[step] = 1; order[++steps] = step }
  n = ++count[step]
  owns[step, n] = own + 0
  ats[step, n] = at + 0
}
function median(values, key, n,    i, j, t, a) {
  for (i = 1; i <= n; i++) a[i] = values[key, i]
  for (i = 2; i <= n; i++) { t = a[i]; for (j = i - 1; j >= 1 && a[j] > t; j--) a[j + 1] = a[j]; a[j + 1] = t }
  return a[int((n + 1) / 2)]
}
END {
  printf "| step | own time | since process creation |\n|---|---:|---:|\n"
  for (i = 1; i <= steps; i++) {
    s = order[i]
    printf "| %s | %.0f | %.0f |\n", s, median(owns, s, count[s]), median(ats, s, count[s])
  }
}
