# The button-path table (tools/bench/button-path.sh) from lines "theirs NAME SECONDS",
# "peak NAME BYTES", "result NAME CODE" and "trace NAME LINE-OF-THE-PRESS'S-TRACE".
function ms(stamp, t) { split(stamp, t, ":"); return (t[1] * 3600 + t[2] * 60 + t[3]) * 1000 }
function mark(ok) { return ok ? "met" : "missed" }
$1 == "theirs" { theirs[$2] = $3 * 1000; next }
$1 == "peak" { peak[$2] = $3; base[$2] = $4; next }
$1 == "result" { result[$2] = $3; next }
$1 == "trace" {
  f = $2; t = ms($3)
  if (f in end) next
  if ($0 ~ /Convert File Start\.$/) {
    if (!(f in start)) start[f] = t
    page[f]++; pageStart = t
  }
  if (!(f in start)) next
  lines[f]++
  if ($0 ~ /LEADTOOLS Load Bitmap-File/) { loadFrom = t; before[f] += t - pageStart }
  if ($0 ~ /LEADTOOLS Image width=/) load[f] += t - loadFrom
  if ($0 ~ /LEADTOOLS SaveFile Process\.$/) saveFrom = t
  if ($0 ~ /ScanTo::ConvertFileProcess\(\) out$/) { save[f] += t - saveFrom; afterFrom = t }
  if ($0 ~ /Convert File Start\.$/ && page[f] > 1) after[f] += t - afterFrom
  if ($0 ~ /ScanTo::ConvertFile\(\) out$/) { end[f] = t; after[f] += t - afterFrom }
}
END {
  split("jpeg pdf packbits g4", order, " ")
  label["jpeg"] = "JPEG"; label["pdf"] = "PDF"; label["packbits"] = "TIFF PackBits"; label["g4"] = "TIFF Group 4"
  target["jpeg"] = 2.0; target["pdf"] = 2.0; target["packbits"] = 1.5; target["g4"] = 1.5
  printf "%-14s %5s %11s %13s %7s %7s  %-7s %8s %8s\n", "format", "pages", "ours ms/p", "theirs ms/p", "ratio",
         "target", "result", "peak MB", "host MB"
  limit = raw + 30e6
  for (i = 1; i <= 4; ++i) {
    f = order[i]
    if (result[f] != "0x0" || !(f in end)) { printf "%-14s press failed: %s\n", label[f], result[f]; continue }
    ours = (end[f] - start[f]) / pages; them = theirs[f] / pages; ratio = them / ours
    printf "%-14s %5d %11.1f %13.1f %6.2fx %6.2fx  %-7s %8.1f %8.1f  %s\n", label[f], pages, ours, them, ratio,
           target[f], mark(ratio >= target[f]), peak[f] / 1e6, base[f] / 1e6, (peak[f] <= limit ? "" : "over the limit")
  }
  printf "Peak working set of the press, the scan included (host MB: the host's before it, the library and\n"
  printf "its modules loaded); limit one raw colour page %.1f MB + 30 MB = %.1f MB\n", raw / 1e6, limit / 1e6
  printf "\nA page through the button, ms (from the trace's whole ms, averaged): before the load, the load,\n"
  printf "the save, then the scanned page's deletion (of a document's pages, all at its end) and the next\n"
  printf "page's first line; trace lines a page; the ratio without the deletion.\n"
  printf "%-14s %7s %7s %7s %7s %7s %7s %9s\n", "format", "before", "load", "save", "delete", "whole", "lines",
         "ratio -del"
  for (i = 1; i <= 4; ++i) {
    f = order[i]
    if (!(f in end)) continue
    n = page[f]
    whole = (end[f] - start[f]) / n
    printf "%-14s %7.1f %7.1f %7.1f %7.1f %7.1f %7.1f %8.2fx\n", label[f], before[f] / n, load[f] / n, save[f] / n,
           after[f] / n, whole, lines[f] / n, theirs[f] / pages / (whole - after[f] / n)
  }
}
