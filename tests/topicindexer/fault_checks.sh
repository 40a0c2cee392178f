#!/usr/bin/env bash
# Memory and fault checks of topicindexer, run on a built program: valgrind
# memcheck over the fixtures, few descriptors for many names, files the user
# may not read or write, dangling symlinks, a text past 2 GiB, and a disk
# that fills up while an index is written. Each check prints one line; the
# script exits 1 if any check failed.
# Usage: tests/topicindexer/fault_checks.sh [build-directory]   (default build/default)
set -uo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build/default}
source_dir=$(pwd)
[ -x "$build/topicindexer/topicindexer" ] || { echo "FAIL: no topicindexer in $build"; exit 1; }

work=$(mktemp -d "${TMPDIR:-/tmp}/topicindexer-faults-XXXXXX")
chmod 755 "$work" # the unprivileged user must reach the program and its files
shm_work= # a folder on tmpfs for the sparse texts, removed at exit too
trap 'rm -rf "$work" ${shm_work:+"$shm_work"}' EXIT
cp "$build/topicindexer/topicindexer" "$work/topicindexer"
indexer="$work/topicindexer"

failures=0
ok() { echo "ok: $*"; }
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
skip() { echo "skip: $*"; }

# zero_bytes[n] is a printf format of n zero bytes.
zero_bytes=("")
for n in $(seq 64); do zero_bytes[n]="${zero_bytes[n - 1]}\\0"; done

# Prints the 68-byte record of a short ASCII subject; the offset is given as
# printf escapes of its four bytes, least significant first.
record() {
  printf "%s${zero_bytes[64 - ${#1}]}${2:-\\0\\0\\0\\0}" "$1"
}

# Compares a file with what the command after it prints.
same_as() {
  local file=$1
  shift
  [ -e "$file" ] && cmp -s "$file" <("$@")
}

# Runs a check in a fresh folder of its own.
fresh() {
  rm -rf "$work/case" && mkdir "$work/case" && chmod 755 "$work/case" && cd "$work/case"
}

check_valgrind() {
  command -v valgrind >/dev/null || { fail "valgrind: not installed"; return; }
  fresh
  local names=() f
  for f in "$source_dir"/fuzz/topicindexer/corpus/*; do
    cp "$f" "$(basename "$f").txt"
    names+=("$(basename "$f").txt")
  done
  # Larger than the read buffer, so refills happen under memcheck too.
  for _ in $(seq 200); do cat "$source_dir"/fuzz/topicindexer/corpus/*; done >big.txt
  mkdir dir.txt
  printf 'SUBJECT: full\n' >full.txt && ln -s /dev/full full.idx # replaced, not written through
  printf 'SUBJECT: c\n' >c.txt && mkdir c.idx                    # cannot be replaced
  mkfifo fifo.txt                                               # not read
  printf 'SUBJECT: f\n' >f.txt && mkfifo f.idx                   # replaced
  printf 'x\n' >notes.TXT
  names+=(big.txt dir.txt full.txt c.txt fifo.txt f.txt notes.TXT missing.txt)
  # A write that fails: an index of 27,200 bytes past a file size limit of
  # 16 blocks (valgrind's own log stays empty, so the limit does not touch it).
  for _ in $(seq 400); do echo "SUBJECT: topic"; done >many.txt
  local status=0 limited=0
  valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --log-file=valgrind.log "$indexer" "${names[@]}" 2>/dev/null || status=$?
  (ulimit -f 16 && exec valgrind --quiet --error-exitcode=99 --leak-check=full --errors-for-leak-kinds=definite \
    --log-file=valgrind-limited.log "$indexer" many.txt) 2>/dev/null || limited=$?
  if [ "$status" = 0 ] && [ "$limited" = 0 ] && [ ! -s valgrind.log ] && [ ! -s valgrind-limited.log ] &&
     [ -e big.idx ] && [ ! -e many.idx ]; then
    ok "valgrind memcheck: $((${#names[@]} + 1)) names, 0 errors, 0 bytes definitely lost, no uninitialised bytes written"
  else
    fail "valgrind memcheck (status $status, $limited): $(cat valgrind.log valgrind-limited.log | head -5 | tr '\n' ' ')"
  fi
}

# 2,000 names under a limit of 32 descriptors, 500 of which fail in four
# ways; every stream must be closed when its name is done.
check_descriptors() {
  fresh
  local names=() i
  for i in $(seq 0 1499); do printf 'SUBJECT: %s\n' "$i" >"g$i.txt"; done
  for i in $(seq 0 124); do
    printf 'x\n' >"n$i.text"                             # not .txt
    mkdir "d$i.txt"                                      # cannot be read
    printf 'SUBJECT: c\n' >"c$i.txt" && mkdir "c$i.idx"  # index cannot be created
  done
  for i in $(seq 0 1499); do
    names+=("g$i.txt")
    if [ $((i % 3)) = 0 ]; then
      local j=$((i / 3 / 4)) kind=$((i / 3 % 4))
      case $kind in
        0) names+=("m$j.txt") ;; 1) names+=("n$j.text") ;; 2) names+=("d$j.txt") ;; 3) names+=("c$j.txt") ;;
      esac
    fi
  done
  local status=0
  (ulimit -n 32 && exec "$indexer" "${names[@]}") >out 2>err || status=$?
  local bad=0
  for i in $(seq 0 1499); do same_as "g$i.idx" record "$i" || bad=$((bad + 1)); done
  local lines missing not_txt is_dir
  lines=$(wc -l <err)
  missing=$(grep -c ': No such file or directory$' err)
  not_txt=$(grep -c ' does not end in .txt$' err)
  is_dir=$(grep -c ': Is a directory$' err)
  if [ "$status" = 0 ] && [ ! -s out ] && [ "${#names[@]}" = 2000 ] && [ "$bad" = 0 ] && [ "$lines" = 500 ] &&
     [ "$missing" = 125 ] && [ "$not_txt" = 125 ] && [ "$is_dir" = 250 ]; then
    ok "ulimit -n 32: 2000 names, 1500 indexes right, 500 failures reported one line each"
  else
    fail "ulimit -n 32: status $status, ${#names[@]} names, $bad wrong indexes, $lines lines" \
         "($missing missing, $not_txt not .txt, $is_dir directories)"
  fi
}

check_unprivileged() {
  command -v setpriv >/dev/null || { fail "unprivileged user: setpriv not installed"; return; }
  # Only root can take another user's identity (CI runs as root).
  [ "$(id -u)" = 0 ] || { echo "skip: unprivileged user: this check needs root to switch users"; return; }
  fresh
  printf 'SUBJECT: secret\n' >secret.txt && chmod 600 secret.txt
  printf 'SUBJECT: open\n' >readable.txt && chmod 644 readable.txt
  local status=0 err
  err=$(setpriv --reuid=65534 --regid=65534 --clear-groups "$indexer" secret.txt readable.txt 2>&1) || status=$?
  if [ "$status" = 0 ] && [ "$err" = $'readable.idx: Permission denied\nsecret.txt: Permission denied' ] &&
     [ ! -e secret.idx ] && [ ! -e readable.idx ]; then
    ok "unprivileged user: unreadable text and unwritable folder reported, no index"
  else
    fail "unprivileged user: status $status, said: $err"
  fi
}

# A dangling symlink as the text is reported; as the index it is replaced by
# the index, and nothing is made where it points.
check_dangling() {
  fresh
  ln -s nowhere.txt dangling.txt
  printf 'SUBJECT: t\n' >t.txt && ln -s /nonexistent/folder/t.idx t.idx
  printf 'SUBJECT: u\n' >u.txt && ln -s target.idx u.idx
  local status=0 err
  err=$("$indexer" u.txt t.txt dangling.txt 2>&1) || status=$?
  if [ "$status" = 0 ] && [ "$err" = "dangling.txt: No such file or directory" ] && [ ! -e dangling.idx ] &&
     [ ! -L t.idx ] && same_as t.idx record t && [ ! -L u.idx ] && same_as u.idx record u &&
     [ ! -e target.idx ]; then
    ok "dangling symlinks: as text reported, as index replaced by the index"
  else
    fail "dangling symlinks: status $status, said: $err, left: $(ls | tr '\n' ' ')"
  fi
}

# Topic lines at 2^31 - 1 (the largest offset) and at 2^31 (too far), at the
# ends of sparse files; holes read fast on tmpfs.
check_past_2gib() {
  local where="$work"
  [ -w /dev/shm ] && where=$(mktemp -d /dev/shm/topicindexer-faults-XXXXXX) && shm_work=$where
  cd "$where"
  truncate -s $(((1 << 31) - 2)) edge.txt && printf '\nSUBJECT: edge' >>edge.txt
  truncate -s $(((1 << 31) - 1)) over.txt && printf '\nSUBJECT: x' >>over.txt
  local status=0 err size
  size=$(stat -c %s over.txt)
  err=$("$indexer" over.txt edge.txt 2>&1) || status=$?
  if [ "$status" = 0 ] && [ "$err" = "over.txt: File too large" ] && [ ! -e over.idx ] &&
     same_as edge.idx record edge '\377\377\377\177'; then
    ok "sparse text of $size bytes: topic at 2^31 refused (File too large), at 2^31 - 1 indexed"
  else
    fail "sparse text of $size bytes: status $status, said: $err"
  fi
  cd "$work"
  [ "$where" != "$work" ] && rm -rf "$where"
}

# The index fills the disk part way: reported, the partial index removed,
# the text untouched, and the next name indexed in the space given back.
# Runs in the folder $1 (a small file system, or under a file size limit);
# leaves what it saw beside that folder.
fill_the_disk='
  cd "$1" &&
  for i in $(seq 40000); do echo "SUBJECT: topic"; done >t.txt &&
  printf "SUBJECT: small\n" >small.txt &&
  cksum <t.txt >../before &&
  { "$2" small.txt t.txt 2>../err; echo $? >../status; } &&
  cksum <t.txt >../after && ls >../listing && cp small.idx ../small.idx'

# $1: "tmpfs" (a 1 MiB file system in a mount namespace) or "ulimit" (a file
# size limit: the program must turn SIGXFSZ into a failed write, not die of it).
check_full_disk() {
  fresh
  mkdir disk
  local how said
  if [ "$1" = tmpfs ]; then
    if ! unshare -m true 2>/dev/null; then
      skip "full disk (tmpfs): no mount namespace here"
      return
    fi
    how="1 MiB tmpfs"
    said="No space left on device"
    unshare -m bash -c "mount -t tmpfs -o size=1m tmpfs \"\$1\" && $fill_the_disk" _ "$work/case/disk" "$indexer"
  else
    how="ulimit -f 1024"
    said="File too large"
    (ulimit -f 1024 && bash -c "$fill_the_disk" _ "$work/case/disk" "$indexer")
  fi
  if [ "$(cat status 2>/dev/null)" = 0 ] && [ "$(cat err)" = "t.idx: $said" ] &&
     [ "$(cat listing)" = $'small.idx\nsmall.txt\nt.txt' ] && cmp -s before after &&
     same_as small.idx record small; then
    ok "full disk ($how): $said reported, partial index removed, text intact, run went on"
  else
    fail "full disk ($how): status $(cat status 2>/dev/null), said: $(cat err 2>/dev/null)," \
         "left: $(tr '\n' ' ' <listing 2>/dev/null)"
  fi
}

check_valgrind
check_descriptors
check_unprivileged
check_dangling
check_past_2gib
check_full_disk tmpfs
check_full_disk ulimit

[ "$failures" = 0 ] || { echo "$failures fault check(s) failed"; exit 1; }
