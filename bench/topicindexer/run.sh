#!/usr/bin/env bash
# Throughput of topicindexer on a 1 GiB text file (about one topic line in
# fifty), side by side with `wc -l` and `grep -c '^SUBJECT: '` on the same
# file, warm cache, best of several runs.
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

# Best wall-clock time of $runs runs of the command, in seconds.
best_of() {
  local best="" start end t
  for _ in $(seq "$runs"); do
    start=$(date +%s%N)
    "$@"
    end=$(date +%s%N)
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
  done
  echo "$best"
}

# grep and wc write into a pipe: GNU grep stops at the first match when its
# output is /dev/null.
run_wc() { wc -l "$text" | cat >/dev/null; }
run_grep() { grep -c '^SUBJECT: ' "$text" | cat >/dev/null; }
run_indexer() { "$indexer" "$text"; }

cat "$text" >/dev/null # warm the page cache
run_indexer
echo "text: $size bytes, $(wc -l <"$text") lines, $(grep -c '^SUBJECT: ' "$text") topic lines;" \
  "index: $(stat -c %s "$work/bench.idx") bytes"
# One line of the table: the label, then the best time and the throughput.
report() {
  local label=$1 ns
  ns=$(best_of "$2")
  awk -v label="$label" -v ns="$ns" -v bytes="$size" \
    'BEGIN { printf "%-24s %8.3f %8.2f\n", label, ns / 1e9, bytes / ns }'
}

printf '%-24s %8s %8s\n' command seconds GB/s
report "wc -l" run_wc
report "grep -c '^SUBJECT: '" run_grep
report "topicindexer" run_indexer
