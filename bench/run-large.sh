#!/usr/bin/env bash
# Gigabyte files: the document model loading and saving files of real source text of about 1 GB
# and 100 MB, beside wc -l counting their lines, cp copying them (and cp followed by sync, as a
# save waits for the disk) and vim -u NONE loading them, all from one run; then edits, undo and
# a search in the middle of the 1 GB file, and replace all of a mark on a million of its lines with
# its Undo and Redo. Wall and processor times are both shown: the machine
# is shared, and the processor time says what the work itself cost. The files are made under the
# build folder and deleted at the end.
# The time from the start of the load to the first frame showing the file's first lines (drawn
# while the rest is read) and to the first frame of the complete document comes from
# bench_docview --open-only.
# The system time of a load is mostly the first touch of the memory the file is read into; on a
# virtual machine that costs several times more when the host has taken back memory the guest freed
# a while before, so the load and first-frame rows show it beside the wall time. A process started
# just after another one freed a gigabyte gets that memory back before the host has taken it and
# loads two or three times faster; so that no row is flattered by the one before it, each load,
# copy and save starts after a pause in which the memory freed by the last one goes back to the
# host, as it has for a user who opens a file in an editor that has been running a while.
# Usage: bench/run-large.sh BENCH_DIR   (BENCH_DIR holds doc_roundtrip, doc_edit_bench,
# bench_docview and find_bench)
set -euo pipefail
bench=$(cd "${1:-build/bench}" && pwd)
here=$(cd "$(dirname "$0")" && pwd)
data=$(realpath -m "$bench/../bench-large")
mkdir -p "$data"
trap 'rm -rf "$data"' EXIT

# Two test files, a copy and a saved file of the larger at a time: about 3.3 GB.
need_kb=$((4 * 1024 * 1024))
free_kb=$(df -Pk "$data" | awk 'NR == 2 { print $4 }')
if [ "$free_kb" -lt "$need_kb" ]; then
    echo "run-large: $((free_kb / 1024)) MB free under $data, $((need_kb / 1024)) MB needed" >&2
    exit 1
fi

# Prints "WALL_SECONDS CPU_SECONDS PEAK_RSS_KB" for one run of the command (its output goes to
# $data/out); CPU and peak size from GNU time when it is there.
measure() {
    local start end rss=0 cpu=0 user system
    start=$(date +%s.%N)
    if [ -x /usr/bin/time ]; then
        /usr/bin/time -f '%M %U %S' -o "$data/time" "$@" >"$data/out" 2>"$data/err"
        read -r rss user system < <(tail -n 1 "$data/time")
        cpu=$(echo "$user + $system" | bc -l)
    else
        "$@" >"$data/out" 2>"$data/err"
    fi
    end=$(date +%s.%N)
    printf '%.3f %.3f %s\n' "$(echo "$end - $start" | bc -l)" "$cpu" "$rss"
}
# Waits until the memory freed by the last process has gone back to the host.
settle() { sleep 6; }
field() { sed -n "s/.*\b$1=\([0-9.]*\).*/\1/p" "$data/out"; }
ratio() { echo "$1 / $2" | bc -l | xargs printf '%.2f'; }

echo "machine: $(nproc) cores, $(uptime | sed 's/.*load average/load average/')"
declare -A load save load_cpu save_cpu
for mb in 100 1000; do
    file="$data/source-${mb}mb.txt"
    "$here/make-document-testfile.sh" "$file" "$mb"
    cat "$file" >/dev/null # everyone reads it from the page cache
    bytes=$(stat -c %s "$file")
    read -r wc_s wc_cpu _ < <(measure wc -l "$file")
    lines=$(awk '{ print $1 }' "$data/out")
    # The copies and vim take fresh memory too (the page cache of the copy, vim's text): each
    # starts after the same pause as ours, so that none is timed with memory the one before freed.
    settle
    read -r cp_s cp_cpu _ < <(measure cp "$file" "$data/copy")
    rm -f "$data/copy"
    settle
    read -r cps_s cps_cpu _ < <(measure sh -c 'cp "$1" "$2" && sync "$2"' sh "$file" "$data/copy")
    rm -f "$data/copy"
    if command -v vim >/dev/null; then
        settle
        read -r vim_s vim_cpu vim_rss < <(measure vim -u NONE -N -es -c q! "$file")
    fi
    settle
    read -r _ _ _ < <(measure "$bench/bench_docview" "$file" --open-only)
    screen_s=$(field first_screen_s)
    frame_s=$(field first_frame_s)
    own_s=$(field own_text_s)
    frame_cpu=$(field first_frame_cpu_s)
    frame_sys=$(field first_frame_sys_s)
    frame_load=$(uptime | sed 's/.*load average: //')
    settle
    read -r _ ours_cpu ours_rss < <(measure "$bench/doc_roundtrip" "$file" "$data/saved")
    cmp -s "$file" "$data/saved" || { echo "run-large: the saved file differs" >&2; exit 1; }
    rm -f "$data/saved"
    ours_line=$(cat "$data/out")
    load[$mb]=$(field load_s)
    save[$mb]=$(field save_s)
    save_at_once=$(field save_at_once_s)
    load_cpu[$mb]=$(field load_cpu_s)
    load_sys=$(field load_sys_s)
    save_cpu[$mb]=$(field save_cpu_s)
    sync_s=$(field sync_s)
    rss_ratio=$(echo "$ours_rss * 1024 / $bytes" | bc -l | xargs printf '%.3f')

    echo
    echo "file: $(printf '%.1f' "$(echo "$bytes / 1000000" | bc -l)") MB, $lines lines"
    printf '%-38s %9s %9s %14s\n' "" "wall s" "cpu s" "peak RSS"
    printf '%-38s %9.3f %9.3f\n' "wc -l" "$wc_s" "$wc_cpu"
    printf '%-38s %9.3f %9.3f\n' "cp" "$cp_s" "$cp_cpu"
    printf '%-38s %9.3f %9.3f\n' "cp + sync" "$cps_s" "$cps_cpu"
    if command -v vim >/dev/null; then
        printf '%-38s %9.3f %9.3f %9s KB  (%s x file)\n' "vim -u NONE -N -es -c q! (load)" \
            "$vim_s" "$vim_cpu" "$vim_rss" \
            "$(echo "$vim_rss * 1024 / $bytes" | bc -l | xargs printf '%.2f')"
    else
        echo "vim -u NONE                           not installed here"
    fi
    printf '%-38s %9.3f %9.3f  (system %s)\n' "Document::Load (ours)" "${load[$mb]}" \
        "${load_cpu[$mb]}" "$load_sys"
    printf '%-38s %9.3f\n' "first frame with text (ours)" "$screen_s"
    printf '%-38s %9.3f %9.3f  (system %s)\n' "first frame, complete document (ours)" "$frame_s" \
        "$frame_cpu" "$frame_sys"
    printf '%-38s %9.3f\n' "all of the text in our own memory" "$own_s"
    printf '%-38s %9.3f\n' "WriteFile at once (copy going on)" "$save_at_once"
    printf '%-38s %9.3f %9.3f\n' "WriteFile, text our own (with fsync)" "${save[$mb]}" "${save_cpu[$mb]}"
    printf '%-38s %9.3f\n' "  of which fsync of file and folder" "$sync_s"
    printf '%-38s %9s %9.3f %9s KB  (%s x file)\n' "doc_roundtrip process, load + 2 saves" "-" \
        "$ours_cpu" "$ours_rss" "$rss_ratio"
    echo "doc_roundtrip: $ours_line"
    echo "load / wc -l:          $(ratio "${load[$mb]}" "$wc_s") wall, $(ratio "${load_cpu[$mb]}" "$wc_cpu") cpu   (goal <= 4)"
    echo "save / (cp + sync):    $(ratio "${save[$mb]}" "$cps_s") wall, at once after the load $(ratio "$save_at_once" "$cps_s")   (goal <= 1.5)"
    echo "peak RSS / file:       $rss_ratio   (goal <= 1.15)"
    if command -v vim >/dev/null; then
        echo "first frame with text / vim load: $(ratio "$screen_s" "$vim_s")   (goal <= 0.5; $screen_s s, goal <= 0.3 s)"
    fi
    if [ "$mb" = 1000 ]; then
        echo "load of 1 GB:          ${load[$mb]} s   (goal <= 2.0)"
        echo "open 1 GB to a usable document (first frame of the complete document): $frame_s s," \
            "cpu $frame_cpu s (system $frame_sys s), load average $frame_load"
        echo "  goal <= 2.0 s; wc -l $wc_s s, ratio $(ratio "$frame_s" "$wc_s")  (goal <= 4)"
        echo "  the text all in our own memory (the file free for writers again) at $own_s s"
        echo "edits and search in the middle of the 1 GB file:"
        "$bench/doc_edit_bench" "$file" | tr ' ' '\n' | sed 's/^/  /'
        echo "  (goal: absent literal >= 2 GB/s; paste_undo_s and paste_redo_s <= 0.2 s)"
        # The same text with a mark at the end of a million lines spread evenly over it: replace
        # all of the mark, its Undo and Redo.
        marked="$data/source-1000mb-marked.txt"
        awk -v every=$((lines / 1000000)) \
            '{ if (NR % every == 0 && n < 1000000) { print $0 " FINDMARK"; n++ } else print }' \
            "$file" >"$marked"
        rm -f "$file"
        cat "$marked" >/dev/null
        echo "replace all in the 1 GB file, $(grep -c FINDMARK "$marked") lines holding FINDMARK" \
            "($(uptime | sed 's/.*load average/load average/')):"
        if [ -x "$bench/find_bench" ]; then
            "$bench/find_bench" "$marked" FINDMARK 3 | grep -E 'replace all|Undo|Redo|file:' |
                sed 's/^/  /'
        else
            echo "  find_bench is not built"
        fi
        rm -f "$marked"
    fi
    rm -f "$file"
done
echo
echo "growth from 100 MB to 1 GB (goal <= 10.5):"
echo "  load $(ratio "${load[1000]}" "${load[100]}") wall, $(ratio "${load_cpu[1000]}" "${load_cpu[100]}") cpu"
echo "  save $(ratio "${save[1000]}" "${save[100]}") wall, $(ratio "${save_cpu[1000]}" "${save_cpu[100]}") cpu"
echo "machine at the end: $(uptime | sed 's/.*load average/load average/')"
