#!/usr/bin/env bash
# Times DiskCaster's image generation against truncate + mkfs.fat + mcopy -s
# making the same volume (FAT type, 2-sector clusters, one FAT, partition at
# sector 63) from the same tree, and prints the ratios (ours / theirs).
#   bench/fatimage/run_bench.sh [BUILD_DIR] [WORK_DIR]
# Needs dosfstools and mtools; WORK_DIR needs about 4 GiB free.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../../build}
source "$here/programs.sh"
for p in mkfs.fat mcopy truncate; do
  command -v "$p" >/dev/null || { echo "missing $p: apt-get install dosfstools mtools" >&2; exit 1; }
done
work=${2:-$(mktemp -d /tmp/diskcaster-bench-XXXXXX)}
mkdir -p "$work"
trap 'rm -rf "$work"/tree-* "$work"/*.img' EXIT
export MTOOLS_SKIP_CHECK=1 LC_ALL=C.UTF-8
runs=${RUNS:-3}

make_trees() {
  mkdir -p "$work/tree-big" "$work/tree-many" "$work/tree-long/folder"
  head -c 1073741824 /dev/urandom > "$work/tree-big/one.bin"
  python3 - "$work" <<'PY'
import os, random, sys
work = sys.argv[1]
rnd = random.Random(7)
for d in range(100):
    folder = os.path.join(work, "tree-many", "dir%03d" % d)
    os.makedirs(folder)
    for f in range(100):
        with open(os.path.join(folder, "f%03d.dat" % f), "wb") as out:
            out.write(rnd.randbytes(rnd.randint(1024, 8192)))
folder = os.path.join(work, "tree-long", "folder")
words = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike "
         "november oscar papa quebec romeo sierra tango uniform victor whiskey xray "
         "yankee zulu").split()
for f in range(5000):
    name = "%s %s %s report %d.text" % (rnd.choice(words).capitalize(), rnd.choice(words),
                                         rnd.choice(words), f)
    with open(os.path.join(folder, name), "wb") as out:
        out.write(rnd.randbytes(rnd.randint(100, 2000)))
PY
}

# mkfs.fat options for the volume DiskCaster makes on SIZE MiB.
mkfs_args() {
  local mib=$1 n v c
  n=$((mib * 2048)); v=$((n - 63)); c=$((v / 2))
  if ((c < 4086)); then echo "-F 12 -R 1 -r 512"
  elif ((c < 65526)); then echo "-F 16 -R 1 -r 512"
  else echo "-F 32 -R 32"
  fi
}

# Each run starts after a sync and prints its wall time; bench_time runs and
# times each program.
ours() {  # tree image size
  sync
  "$timer" --out /dev/null --err /dev/null "$bench" "$1" "$2" "$3"
}

theirs() {  # tree image size: the time of rm + truncate + mkfs.fat + mcopy
  local tree=$1 img=$2 mib=$3 v t1 t2 t3 t4
  v=$((mib * 2048 - 63))
  sync
  t1=$("$timer" rm -f "$img")
  t2=$("$timer" truncate -s "${mib}M" "$img")
  # shellcheck disable=SC2046
  t3=$("$timer" --out /dev/null mkfs.fat $(mkfs_args "$mib") -s 2 -f 1 -S 512 -h 63 --offset 63 -n "NO NAME" "$img" $((v / 2)))
  t4=$("$timer" --out /dev/null mcopy -s -i "$img@@32256" "$tree"/* ::/)
  echo "$t1 + $t2 + $t3 + $t4" | bc -l
}

min() { if [[ -z "$1" ]] || (($(echo "$2 < $1" | bc -l))); then echo "$2"; else echo "$1"; fi; }

best() {  # ours|theirs args...: prints the best wall time of $runs runs
  local best=""
  for ((i = 0; i < runs; i++)); do best=$(min "$best" "$("$@")"); done
  echo "$best"
}

echo "building trees in $work ..."
make_trees
printf '%-34s %10s %10s %8s\n' "tree" "ours s" "mkfs+mcopy" "ratio"
for run in "tree-big 2048 one 1 GiB file" "tree-many 256 10,000 files in 100 folders" \
            "tree-long 128 5,000 long names in one folder"; do
  read -r tree mib label <<<"$run"
  # Taken in turns, so that both see the same state of the page cache.
  a="" b=""
  for ((i = 0; i < runs; i++)); do
    a=$(min "$a" "$(ours "$work/$tree" "$work/ours.img" "$mib")")
    b=$(min "$b" "$(theirs "$work/$tree" "$work/theirs.img" "$mib")")
  done
  printf '%-34s %10.3f %10.3f %8.3f\n' "$label" "$a" "$b" "$(echo "$a / $b" | bc -l)"
done

# Growth with a folder's entries (ours only): 3,000 and 12,000 long names.
python3 - "$work" <<'PY'
import os, random, sys
rnd = random.Random(11)
words = ("alpha bravo charlie delta echo foxtrot golf hotel india juliet kilo lima mike "
         "november oscar papa quebec romeo sierra tango uniform victor whiskey xray "
         "yankee zulu").split()
for count in (3000, 12000):
    folder = os.path.join(sys.argv[1], "tree-grow%d" % count, "folder")
    os.makedirs(folder)
    for f in range(count):
        name = "%s %s %s note %d.text" % (rnd.choice(words).capitalize(), rnd.choice(words),
                                         rnd.choice(words), f)
        open(os.path.join(folder, name), "wb").write(b"x" * rnd.randint(10, 900))
PY
for count in 3000 12000; do
  t=$(best ours "$work/tree-grow$count" "$work/ours.img" 256)
  printf 'ours, %5d long names in one folder: %7.3f s, %6.1f us per file\n' "$count" "$t" \
    "$(echo "$t * 1000000 / $count" | bc -l)"
done
