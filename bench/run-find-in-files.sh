#!/usr/bin/env bash
# Find and replace in files over a tree of real source (two copies of /usr/include and copies of
# this project's sources, about 300 MB in 24,000 files, made under build/ and removed at the end),
# beside grep (and ripgrep when it is installed), with a warm cache. Goals: an absent literal
# <= 1.0 x `grep -rn`, a case-blind regular expression <= 1.0 x `grep -rniE`, no step of the
# search longer than 16 ms, and a replace of a literal <= 2 x `sed -i` over the files holding it.
# Each figure is the median of three runs; CPU times (user + system, all threads) are beside the
# wall times, and the load average when the runs ended beside each figure, as the machine is
# shared. The longest step is the longest the main thread spent in one frame's work.
set -euo pipefail
bench_dir=${1:-build/bench}
root=$(cd "$(dirname "$0")/.." && pwd)
bench_dir=$(cd "$bench_dir" && pwd)
work="$root/build/find-in-files-bench"
trap 'rm -rf "$work"' EXIT

free_kb=$(df -Pk "$root/build" | awk 'NR == 2 {print $4}')
if [ "$free_kb" -lt $((1500 * 1024)) ]; then
    echo "find in files: needs 1.5 GB free under build/, has $((free_kb / 1024)) MB; skipped"
    exit 0
fi

rm -rf "$work"
mkdir -p "$work/tree"
cp -rL /usr/include "$work/tree/include-1" 2>/dev/null || true
cp -rL /usr/include "$work/tree/include-2" 2>/dev/null || true
sources=$(cd "$root" && git ls-files 2>/dev/null | grep -Ev '\.(png|bmp|ico|ttf)$' || true)
copy=0
while [ "$(find "$work/tree" -type f | wc -l)" -lt 24000 ] && [ "$copy" -lt 40 ]; do
    copy=$((copy + 1))
    dest="$work/tree/project-$copy"
    mkdir -p "$dest"
    (cd "$root" && echo "$sources" | tar -cf - -T - 2>/dev/null) | tar -C "$dest" -xf - || true
done
files=$(find "$work/tree" -type f | wc -l)
megabytes=$(du -sm --apparent-size "$work/tree" | cut -f1)
echo "find in files over $files files, $megabytes MB (load average $(cut -d' ' -f1-3 /proc/loadavg), $(nproc) cores)"

TIMEFORMAT="%R %U %S"
# "wall cpu" of a command, its output thrown away.
timed() {
    local t
    t=$( { time "$@" > /dev/null 2>&1; } 2>&1 | tail -1)
    awk '{printf "%.3f %.3f\n", $1, $2 + $3}' <<< "$t"
}
# The median by wall time of three runs: "wall cpu".
median3() {
    { "$@"; "$@"; "$@"; } | sort -n | sed -n 2p
}
ours() { # mode text [options...]: "wall cpu longest_step_ms its_cpu_ms"
    "$bench_dir/bench_find_in_files" "$@" |
        awk -F'[ =]' 'NR == 1 {printf "%.3f %.3f %s %s\n", $2, $4, $6, $8}'
}
grep_run() { timed grep "$@"; }

# Warm the cache.
grep -rn zzz_warm_up_zzz "$work/tree" > /dev/null || true
ours find "$work/tree" zzz_warm_up_zzz > /dev/null

longest=0
line() { # label ours-figures peer-label peer-figures
    read -r ow oc os osc <<< "$2"
    read -r pw pc <<< "$4"
    awk -v l="$1" -v ow="$ow" -v oc="$oc" -v os="$os" -v osc="$osc" -v pl="$3" -v pw="$pw" -v pc="$pc" \
        -v load="$(cut -d' ' -f1-3 /proc/loadavg)" 'BEGIN {
        printf "  %-29s ours %6.3f s (cpu %6.3f s)  %-10s %6.3f s (cpu %6.3f s)  wall ratio %.2f, cpu ratio %.2f  (load %s)\n",
               l, ow, oc, pl, pw, pc, ow / pw, oc / pc, load
        if (os != "") printf "  %-29s longest main-thread step %s ms, of which its CPU %s ms (goal 16 ms)\n", "", os, osc }'
}

literal=zqx_absent_literal_qzx
regex='mem(cpy|move|set)_[a-z]+ ?\('
ours_literal=$(median3 ours find "$work/tree" "$literal")
grep_literal=$(median3 grep_run -rn "$literal" "$work/tree")
line "absent literal (goal 1.0x)" "$ours_literal" "grep -rn" "$grep_literal"
ours_regex=$(median3 ours find "$work/tree" "$regex" regex caseless)
grep_regex=$(median3 grep_run -rniE "$regex" "$work/tree")
line "case-blind regex (goal 1.0x)" "$ours_regex" "grep -rniE" "$grep_regex"
if command -v rg > /dev/null; then
    line "absent literal" "$ours_literal" "rg -n" "$(median3 timed rg -n "$literal" "$work/tree")"
    line "case-blind regex" "$ours_regex" "rg -niE" "$(median3 timed rg -ni "$regex" "$work/tree")"
else
    echo "  (ripgrep is not installed)"
fi
ours_matches=$("$bench_dir/bench_find_in_files" find "$work/tree" "$regex" regex caseless |
    sed -n 's/.*Total of \([0-9]*\) matches found/\1/p')
echo "  the regex: ours $ours_matches matches, grep $(grep -rniE "$regex" "$work/tree" | wc -l) lines"
steps=$(for i in 1 2 3; do "$bench_dir/bench_find_in_files" find "$work/tree" "$regex" regex caseless |
    awk -F'[ =]' 'NR == 1 {print $6, $8}'; done | sort -n | tail -1)
echo "  longest step of the regex search, worst of three runs: ${steps% *} ms, of which main-thread CPU ${steps#* } ms (goal 16 ms)"

# Replace: the same literal in two copies of the tree, ours over the whole copy and sed in the
# other only over the files that hold it (found beforehand, not timed); the two copies must then
# hold the same bytes. Ours walks and searches every file, as the editor does.
word=__BEGIN_DECLS
replacement=__BEGIN_DECLS_REPLACED
rm -rf "$work/ours" "$work/sed"
cp -r "$work/tree" "$work/ours"
cp -r "$work/tree" "$work/sed"
(cd "$work/tree" && grep -rlF "$word" . > "$work/holders")
# Each run starts from the original bytes: the files holding the word are copied back.
restore() {
    local copy
    for copy in ours sed; do
        (cd "$work/tree" && tar -cf - -T "$work/holders") | tar -C "$work/$copy" -xf -
    done
    sync
}
replace_line() {
    restore
    local o s
    o=$(ours replace "$work/ours" "$word" "$replacement" "$@")
    s=$(cd "$work/sed" && timed xargs -a "$work/holders" sed -i "s/$word/$replacement/g")
    echo "$o|$s"
}
unsynced=$(for i in 1 2 3; do replace_line nosync; done | sort -n | sed -n 2p)
results=$(for i in 1 2 3; do replace_line; done | sort -n | sed -n 2p)
same=$(diff -rq "$work/ours" "$work/sed" > /dev/null && echo "same bytes" || echo "DIFFERENT bytes")
echo "  replace in $(wc -l < "$work/holders") files:"
line "replace a literal (goal 2.0x)" "${results%|*}" "sed -i" "${results#*|}"
line "  the same without flushes" "${unsynced%|*}" "sed -i" "${unsynced#*|}"
echo "  (a diagnostic only: the editor always flushes a replaced file before it renames it)"
echo "  the two copies hold $same afterwards (the last run)"
echo "  (ours writes each file to a new file, flushes it to the disk and renames it over the old one; sed -i does not flush)"
echo "  load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
