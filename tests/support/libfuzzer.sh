# The steps every libFuzzer script of the tests shares; sourced by them, not
# run. They read the caller's $src (the source tree), $work (the work folder)
# and $runs (how many inputs the fixed run tries).
#
# The run that CI makes is fixed: the seeds only, the mutations drawn from
# the seed FUZZ_SEED (default 1) and from nothing that changes between runs,
# $runs inputs, so that it takes the same inputs in the same order on every
# machine and fails the same way wherever it fails. A longer random run is made by hand with FUZZ_SECONDS set: a
# random seed and that many seconds, for example
#   FUZZ_SECONDS=600 bash tests/surface/fuzz/fuzz_reader.sh . /tmp/fuzz
# A random run prints its seed at its start ("Seed: N"); FUZZ_SEED=N, without
# FUZZ_SECONDS and with the run count it reached, repeats it.

# Stops when clang is missing; makes the seed folder $work/corpus, empty, so
# that every run starts from the seeds alone and not from what an earlier
# run added.
fuzz_prepare() {
  if ! command -v clang++ >/dev/null; then
    echo "clang++ is missing: install clang and libclang-rt-14-dev (scripts/test does)" >&2
    exit 1
  fi
  rm -rf "$work/corpus"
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
# seeds, in place of the script: the fixed run of $runs inputs, or with
# FUZZ_SECONDS set a random run of that many seconds. The corpus is not
# reread while the run goes (-reload=0), so nothing but the seed decides
# which input comes next.
fuzz_run() {
  local target=$1 max_len=$2
  shift 2
  local length
  if [[ -n ${FUZZ_SECONDS:-} ]]; then
    length=(-seed="${FUZZ_SEED:-0}" -max_total_time="$FUZZ_SECONDS")
  else
    # Without -use_cmp=0 the mutations would draw on a table of recent
    # comparisons that is filled by code address, and the addresses change
    # from run to run (ASLR): the same seed would not give the same inputs.
    length=(-seed="${FUZZ_SEED:-1}" -runs="$runs" -use_cmp=0)
  fi
  # A few branches of the code under test (inlined library code comparing
  # addresses) go one way or the other with where the program was loaded;
  # with address randomization off they go the same way in every run. Where
  # the system refuses that (some containers), the run goes on without it.
  local fixed_addresses=()
  if [[ -z ${FUZZ_SECONDS:-} ]] && setarch "$(uname -m)" -R true 2>/dev/null; then
    fixed_addresses=(setarch "$(uname -m)" -R)
  elif [[ -z ${FUZZ_SECONDS:-} ]]; then
    echo "note: address randomization stays on; coverage may differ between runs" >&2
  fi
  cd "$work"
  exec "${fixed_addresses[@]}" "./$target" "${length[@]}" -reload=0 -max_len="$max_len" \
    -rss_limit_mb=2048 "$@" -print_final_stats=1 corpus
}
