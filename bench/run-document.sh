#!/usr/bin/env bash
# Document model on a large file of real source text (about 100 MB): our load, save, edits and
# search beside vim loading the same file, cp copying it and wc -l counting its lines, in one run.
# Usage: bench/run-document.sh BENCH_DIR   (BENCH_DIR holds doc_roundtrip and doc_edit_bench)
set -euo pipefail
bench=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data="$bench/../bench-data"
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-3}

# Prints "SECONDS PEAK_RSS_KB" for one run of the command (wall time from the shell, peak
# resident size from GNU time when it is there).
measure() {
    local start end rss=0
    start=$(date +%s.%N)
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M' -o "$work/rss" "$@" >"$work/out" 2>"$work/err"
        rss=$(tail -n 1 "$work/rss")
    else
        "$@" >"$work/out" 2>"$work/err"
    fi
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc -l) $rss"
}

# The median of the runs' times and the largest of their peak sizes.
summarise() {
    sort -n | awk '{ t[NR] = $1; if ($2 > r) r = $2 } END { printf "%.3f %d\n", t[int((NR + 1) / 2)], r }'
}

cat "$file" >/dev/null # the file is read from the page cache by everyone
bytes=$(stat -c %s "$file")
lines=$(wc -l <"$file")

vim_run=$(for i in $(seq "$runs"); do measure vim -u NONE -N -es -c q! "$file"; done | summarise)
cp_run=$(for i in $(seq "$runs"); do measure cp "$file" "$work/copy"; rm -f "$work/copy"; done | summarise)
wc_run=$(for i in $(seq "$runs"); do measure wc -l "$file"; done | summarise)
ours=""
for i in $(seq "$runs"); do
    rss=$(measure "$bench/doc_roundtrip" "$file" "$work/out.txt" | cut -d' ' -f2)
    line=$(cat "$work/out")
    cmp -s "$file" "$work/out.txt" || { echo "doc_roundtrip: OUT differs from IN" >&2; exit 1; }
    rm -f "$work/out.txt"
    ours+="$line time_rss_kb=$rss"$'\n'
done
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p"; }
load_s=$(printf '%s' "$ours" | field load_s | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
save_s=$(printf '%s' "$ours" | field save_s | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
our_rss=$(printf '%s' "$ours" | field time_rss_kb | sort -n | tail -n 1)
edit=$("$bench/doc_edit_bench" "$file")

read -r vim_s vim_rss <<<"$vim_run"
read -r cp_s _ <<<"$cp_run"
read -r wc_s _ <<<"$wc_run"
mb=$(echo "$bytes / 1000000" | bc -l)
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }

echo "file: $file, $(printf '%.1f' "$mb") MB, $lines lines (median of $runs runs)"
printf '%s' "$ours" | sed 's/^/doc_roundtrip: /'
printf '%-34s %10s %14s\n' "" "seconds" "peak RSS"
printf '%-34s %10s %11s KB  (%.2f x file)\n' "Document::Load + WriteFile (ours)" "-" "$our_rss" "$(echo "$our_rss * 1024 / $bytes" | bc -l)"
printf '%-34s %10.3f\n' "  Document::Load (ours)" "$load_s"
printf '%-34s %10.3f %11s KB  (%.2f x file)\n' "vim -u NONE -N -es -c q!" "$vim_s" "$vim_rss" "$(echo "$vim_rss * 1024 / $bytes" | bc -l)"
printf '%-34s %10.3f\n' "  WriteFile (ours)" "$save_s"
printf '%-34s %10.3f\n' "cp" "$cp_s"
printf '%-34s %10.3f\n' "wc -l" "$wc_s"
echo "load / vim load:  $(ratio "$load_s" "$vim_s")   (goal <= 0.50)"
echo "save / cp:        $(ratio "$save_s" "$cp_s")   (goal <= 2.00)"
echo "peak RSS / file:  $(echo "$our_rss * 1024 / $bytes" | bc -l | xargs printf '%.2f')   (goal <= 1.30; vim $(echo "$vim_rss * 1024 / $bytes" | bc -l | xargs printf '%.2f'))"
echo "edits in the middle: $edit"
echo "  goals: line break and its undo <= 1 ms each, typing <= 1 us a character, absent literal >= 1 GB/s"
