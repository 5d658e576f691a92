# Sourced by the DiskCaster benchmark scripts, not run: finds the built
# diskcaster_bench and bench_time under $build and sets $bench and $timer to
# their full paths, or stops saying what to build.
bench=$(find "$build" -type f -name diskcaster_bench -perm -u+x | head -n 1)
timer=$(find "$build" -type f -name bench_time -perm -u+x | head -n 1)
[[ -x "$bench" && -x "$timer" ]] || {
  echo "build diskcaster_bench and bench_time first (cmake --build $build --target diskcaster_bench bench_time)" >&2
  exit 1
}
bench=$(realpath "$bench") timer=$(realpath "$timer")
