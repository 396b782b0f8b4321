#!/usr/bin/env bash
# Document model on a large file of real source text (about 100 MB): our load, save, edits and
# search beside vim loading the same file, cp copying it and wc -l counting its lines, in one run.
# Usage: bench/run-document.sh BENCH_DIR   (BENCH_DIR holds doc_roundtrip and doc_edit_bench)
set -euo pipefail
bench=$(cd "$1" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-data")
mkdir -p "$data"
file="$data/document-100mb.txt"
"$here/make-document-testfile.sh" "$file" 100
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
runs=${RUNS:-3}

# Prints "SECONDS PEAK_RSS_KB CPU_SECONDS" for one run of the command: wall time from the shell,
# peak resident size and user + system time from GNU time when it is there. On a busy machine
# the CPU time says more than the wall time.
measure() {
    local start end rss=0 cpu=0
    start=$(date +%s.%N)
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M %U %S' -o "$work/rss" "$@" >"$work/out" 2>"$work/err"
        read -r rss user system < <(tail -n 1 "$work/rss")
        cpu=$(echo "$user + $system" | bc -l)
    else
        "$@" >"$work/out" 2>"$work/err"
    fi
    end=$(date +%s.%N)
    echo "$(echo "$end - $start" | bc -l) $rss $cpu"
}

# The median of the runs' times, the largest of their peak sizes, the median CPU time.
summarise() {
    local all median
    all=$(cat)
    median() { sort -n | sed -n "$(( (runs + 1) / 2 ))p"; }
    echo "$(cut -d' ' -f1 <<<"$all" | median | xargs printf '%.3f') \
$(cut -d' ' -f2 <<<"$all" | sort -n | tail -n 1) \
$(cut -d' ' -f3 <<<"$all" | median | xargs printf '%.3f')"
}

cat "$file" >/dev/null # the file is read from the page cache by everyone
bytes=$(stat -c %s "$file")
lines=$(wc -l <"$file")

vim_run=$(for i in $(seq "$runs"); do measure vim -u NONE -N -es -c q! "$file"; done | summarise)
cp_run=$(for i in $(seq "$runs"); do measure cp "$file" "$work/copy"; rm -f "$work/copy"; done | summarise)
wc_run=$(for i in $(seq "$runs"); do measure wc -l "$file"; done | summarise)
ours=""
for i in $(seq "$runs"); do
    read -r _ rss cpu < <(measure "$bench/doc_roundtrip" "$file" "$work/out.txt")
    line=$(cat "$work/out")
    cmp -s "$file" "$work/out.txt" || { echo "doc_roundtrip: OUT differs from IN" >&2; exit 1; }
    rm -f "$work/out.txt"
    ours+="$line time_rss_kb=$rss cpu_s=$cpu"$'\n'
done
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p"; }
load_s=$(printf '%s' "$ours" | field load_s | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
save_s=$(printf '%s' "$ours" | field save_s | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
sync_s=$(printf '%s' "$ours" | field sync_s | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
our_rss=$(printf '%s' "$ours" | field time_rss_kb | sort -n | tail -n 1)
our_cpu=$(printf '%s' "$ours" | field cpu_s | sort -n | sed -n "$(( (runs + 1) / 2 ))p")
edit=$("$bench/doc_edit_bench" "$file")

read -r vim_s vim_rss vim_cpu <<<"$vim_run"
read -r cp_s _ cp_cpu <<<"$cp_run"
read -r wc_s _ wc_cpu <<<"$wc_run"
mb=$(echo "$bytes / 1000000" | bc -l)
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }

echo "file: $file, $(printf '%.1f' "$mb") MB, $lines lines (median of $runs runs)"
echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
printf '%s' "$ours" | sed 's/^/doc_roundtrip: /'
rel() { echo "$1 * 1024 / $bytes" | bc -l | xargs printf '%.2f'; }
printf '%-34s %9s %9s %12s\n' "" "wall s" "cpu s" "peak RSS KB"
printf '%-34s %9.3f %9s\n' "Document::Load (ours)" "$load_s" "-"
printf '%-34s %9.3f %9s\n' "WriteFile (ours)" "$save_s" "-"
printf '%-34s %9.3f %9s\n' "  of which fsync (file, folder)" "$sync_s" "-"
printf '%-34s %9s %9.3f %12s  (%s x file)\n' "doc_roundtrip process, load+save" "-" "$our_cpu" "$our_rss" "$(rel "$our_rss")"
printf '%-34s %9.3f %9.3f %12s  (%s x file)\n' "vim -u NONE -N -es -c q! (load)" "$vim_s" "$vim_cpu" "$vim_rss" "$(rel "$vim_rss")"
printf '%-34s %9.3f %9.3f\n' "cp" "$cp_s" "$cp_cpu"
printf '%-34s %9.3f %9.3f\n' "wc -l" "$wc_s" "$wc_cpu"
echo "load / vim load:  $(ratio "$load_s" "$vim_s")   (goal <= 0.50)"
echo "save / cp:        $(ratio "$save_s" "$cp_s")   (goal <= 2.00; cp does not wait for the disk, the save does)"
echo "  without fsync:  $(ratio "$(echo "$save_s - $sync_s" | bc -l)" "$cp_s")"
echo "peak RSS / file:  $(rel "$our_rss")   (goal <= 1.30; vim $(rel "$vim_rss"))"
echo "edits in the middle: $edit"
echo "  goals: line break and its undo <= 1 ms each, typing <= 1 us a character, absent literal >= 1 GB/s"
edit_field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" <<<"$edit"; }
printf '%-34s %9s %9s\n' "paste of 100 MB in the middle" "wall s" "cpu s"
printf '%-34s %9.3f %9.3f\n' "  paste" "$(edit_field paste_s)" "$(edit_field paste_cpu_s)"
printf '%-34s %9.3f %9.3f   (goal <= 0.2 s)\n' "  its Undo" "$(edit_field paste_undo_s)" "$(edit_field paste_undo_cpu_s)"
printf '%-34s %9.3f %9.3f   (goal <= 0.2 s)\n' "  its Redo" "$(edit_field paste_redo_s)" "$(edit_field paste_redo_cpu_s)"
echo "machine at the end: $(uptime | sed 's/.*load average/load average/')"
