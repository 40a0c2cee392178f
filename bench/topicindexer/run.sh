#!/usr/bin/env bash
# Throughput of topicindexer on a 1 GiB text file (about one topic line in
# fifty), side by side with `wc -l` and `grep -c '^SUBJECT: '` on the same
# file, warm cache, best of several interleaved runs.
#
# usage: bench/topicindexer/run.sh [INDEXER [FOLDER]]
#   INDEXER  the program to measure (default: build/default/topicindexer/topicindexer)
#   FOLDER   where the 1 GiB file is made (default: $TMPDIR or /tmp); about
#            1.1 GiB free space is needed. The file is removed at the end.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
indexer="$(realpath "${1:-$root/build/default/topicindexer/topicindexer}")"
folder="${2:-${TMPDIR:-/tmp}}"
size=$((1 << 30))
runs=${RUNS:-7}

[ -x "$indexer" ] || { echo "no indexer at $indexer (build it first: cmake --workflow --preset test)" >&2; exit 1; }
work="$(mktemp -d "$folder/topicindexer-bench-XXXXXX")"
trap 'rm -rf "$work"' EXIT
text="$work/bench.txt"
/usr/bin/python3 "$here/make_text.py" "$text" "$size"

# grep and wc write into a pipe: GNU grep stops at the first match when its
# output is /dev/null.
run_wc() { wc -l "$text" | cat >/dev/null; }
run_grep() { grep -c '^SUBJECT: ' "$text" | cat >/dev/null; }
run_indexer() { "$indexer" "$text"; }

cat "$text" >/dev/null # warm the page cache
run_indexer
echo "text: $size bytes, $(wc -l <"$text") lines, $(grep -c '^SUBJECT: ' "$text") topic lines;" \
  "index: $(stat -c %s "$work/bench.idx") bytes"
# The vector form the indexer's pass over plain lines takes on this machine.
flags=" $(grep -m1 '^flags' /proc/cpuinfo 2>/dev/null || true) "
case "$(uname -m)$flags" in
  x86_64*" avx512bw "*) form=AVX-512BW ;;
  x86_64*" avx2 "*) form=AVX2 ;;
  x86_64*) form=SSE2 ;;
  *) form="byte at a time" ;;
esac
echo "processor: $(sed -n 's/^model name[[:space:]]*: //p' /proc/cpuinfo 2>/dev/null | head -1); block pass: $form"

# $runs rounds, each running the three commands in turn, so that a change of
# load on the machine falls on all three alike; each keeps its best
# wall-clock time.
labels=("wc -l" "grep -c '^SUBJECT: '" "topicindexer")
commands=(run_wc run_grep run_indexer)
best=()
for _ in $(seq "$runs"); do
  for c in "${!commands[@]}"; do
    start=$(date +%s%N)
    "${commands[c]}"
    t=$(($(date +%s%N) - start))
    if [ -z "${best[c]:-}" ] || [ "$t" -lt "${best[c]}" ]; then best[c]=$t; fi
  done
done

# The table: best time, throughput, and speed against `wc -l` (above 1 when
# faster).
printf '%-24s %8s %8s %8s\n' command seconds GB/s "vs wc -l"
for c in "${!commands[@]}"; do
  awk -v label="${labels[c]}" -v ns="${best[c]}" -v bytes="$size" -v wc_ns="${best[0]}" \
    'BEGIN { printf "%-24s %8.3f %8.2f %8.2f\n", label, ns / 1e9, bytes / ns, wc_ns / ns }'
done
