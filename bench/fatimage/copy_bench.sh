#!/usr/bin/env bash
# Times DiskCaster's image generation against the plain programs that move the
# same bytes once, on the same trees in one run:
#   one 1 GiB file into a 2 GiB image  against  cp of the file
#   10,000 files of 1 to 8 KiB in 100 folders into a 256 MiB image  against
#   tar cf of the tree (every file read, one file written)
# Each is timed RUNS times (default 5), taking turns with its peer after a
# sync, and the best time of each counts. The last line is the larger of the
# two ratios (ours / peer).
#   bench/fatimage/copy_bench.sh [BUILD_DIR] [WORK_DIR]
# WORK_DIR needs about 3.5 GiB free.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
source "$here/programs.sh"
for p in cp tar python3 bc; do
  command -v "$p" >/dev/null || { echo "missing $p" >&2; exit 1; }
done
work=${2:-$(mktemp -d /tmp/diskcaster-copy-bench-XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work"/tree-* "$work"/out.*' EXIT
runs=${RUNS:-5}

echo "building trees in $work ..." >&2
mkdir -p "$work/tree-big"
head -c 1073741824 /dev/urandom > "$work/tree-big/one.bin"
python3 - "$work" <<'PY'
import os, random, sys
rnd = random.Random(7)
for d in range(100):
    folder = os.path.join(sys.argv[1], "tree-many", "dir%03d" % d)
    os.makedirs(folder)
    for f in range(100):
        with open(os.path.join(folder, "f%03d.dat" % f), "wb") as out:
            out.write(rnd.randbytes(rnd.randint(1024, 8192)))
PY

timed() {  # command...: wall time of one run (bench_time), after the outputs are gone and synced
  rm -f "$work"/out.*
  sync
  "$timer" --out /dev/null --err "$work/out.err" "$@" || { echo "failed: $* : $(cat "$work/out.err")" >&2; exit 1; }
}
min() { if [[ -z "$1" ]] || (($(echo "$2 < $1" | bc -l))); then echo "$2"; else echo "$1"; fi; }

cd "$work"
worst=0
printf '%-40s %9s %9s %7s\n' "tree" "ours s" "peer s" "ratio"
for run in "big 2048 cp|one 1 GiB file, 2 GiB image, against cp" \
           "many 256 tar|10,000 files, 256 MiB image, against tar cf"; do
  spec=${run%%|*} label=${run#*|}
  read -r tree mib peer <<<"$spec"
  a="" b=""
  for ((i = 0; i < runs; i++)); do
    t=$(timed "$bench" "tree-$tree" out.img "$mib")
    a=$(min "$a" "$t")
    if [[ $peer == cp ]]; then
      t=$(timed cp tree-big/one.bin out.bin)
    else
      t=$(timed tar cf out.tar tree-many)
    fi
    b=$(min "$b" "$t")
  done
  ratio=$(echo "$a / $b" | bc -l)
  printf '%-40s %9.3f %9.3f %7.3f\n' "$label" "$a" "$b" "$ratio"
  if (($(echo "$ratio > $worst" | bc -l))); then worst=$ratio; fi
done
printf 'ratio %.3f (the larger of ours / cp and ours / tar cf, best of %d runs each)\n' "$worst" "$runs"
