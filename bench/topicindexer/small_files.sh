#!/usr/bin/env bash
# Cost per file of topicindexer on many small texts, where opening, creating
# and replacing the index weigh more than reading: one run over N texts of a
# few lines each, warm cache, best of several runs (each run replaces the
# indexes of the one before, as a rerun in a folder does).
#
# usage: bench/topicindexer/small_files.sh [INDEXER [FOLDER]]
#   INDEXER  the program to measure (default: build/default/topicindexer/topicindexer)
#   FOLDER   where the texts are made (default: $TMPDIR or /tmp); removed at the end
#   COUNT    environment: how many texts (default 10000); RUNS: how many runs (default 7)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
root="$(cd "$here/../.." && pwd)"
indexer="$(realpath "${1:-$root/build/default/topicindexer/topicindexer}")"
folder="${2:-${TMPDIR:-/tmp}}"
count=${COUNT:-10000}
runs=${RUNS:-7}

[ -x "$indexer" ] || { echo "no indexer at $indexer (build it first: cmake --workflow --preset test)" >&2; exit 1; }
work="$(mktemp -d "$folder/topicindexer-small-XXXXXX")"
trap 'rm -rf "$work"' EXIT
cd "$work"
for i in $(seq "$count"); do
  printf 'Notes %s\nSUBJECT: first %s\nsome text\nSUBJECT: second\nmore text\n' "$i" "$i" >"t$i.txt"
done
names=(t*.txt)
"$indexer" "${names[@]}" # the first run creates the indexes; the timed ones replace them

best=
for _ in $(seq "$runs"); do
  start=$(date +%s%N)
  "$indexer" "${names[@]}"
  t=$(($(date +%s%N) - start))
  if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
done
left=$(find . -name '*.idx.tmp-*' | wc -l)
awk -v ns="$best" -v n="${#names[@]}" -v left="$left" -v fs="$(df -T . | awk 'NR == 2 { print $2 }')" \
  'BEGIN { printf "%d texts on %s: best of the runs %.3f s, %.1f us per text; temporaries left: %d\n",
           n, fs, ns / 1e9, ns / 1e3 / n, left }'
