# The steps every libFuzzer script of the tests shares; sourced by them, not
# run. They read the caller's $src (the source tree), $work (the work folder)
# and $seconds (how long to fuzz).

# Stops when clang is missing; makes the seed folder $work/corpus.
fuzz_prepare() {
  if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing: install clang and libclang-rt-14-dev (scripts/test does)" >&2
    exit 1
  fi
  mkdir -p "$work/corpus"
}

# fuzz_build OUTPUT CLANG_ARGUMENT...: builds a fuzz target with
# AddressSanitizer and UndefinedBehaviorSanitizer, the source tree on the
# include path.
fuzz_build() {
  local output=$1
  shift
  clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -I"$src" "$@" -o "$output"
}

# fuzz_run TARGET MAX_LEN [LIBFUZZER_OPTION...]: fuzzes $work/TARGET over the
# seeds for $seconds, in place of the script.
fuzz_run() {
  local target=$1 max_len=$2
  shift 2
  cd "$work"
  exec "./$target" -max_total_time="$seconds" -max_len="$max_len" -rss_limit_mb=2048 "$@" \
    -print_final_stats=1 corpus
}
