#!/usr/bin/env bash
# Builds the surface reader with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes it with a fixed seed for RUNS
# inputs (FUZZ_SECONDS: a random run of that many seconds instead; see
# tests/support/libfuzzer.sh).
#   fuzz_reader.sh SOURCE_DIR WORK_DIR [RUNS]
set -euo pipefail
src=$1 work=$2 runs=${3:-40000}
source "$src/tests/support/libfuzzer.sh"
fuzz_prepare
fuzz_build "$work/surface_reader_fuzz" -fPIC $(pkg-config --cflags Qt6Gui) \
  "$src/tests/surface/fuzz/surface_reader_fuzz.cpp" "$src/surface/surface_reader.cpp" \
  "$src/surface/surface_format.cpp" "$src/platform/files/host_files.cpp" \
  $(pkg-config --libs Qt6Gui)

# Seeds: one small surface of each form, raw and run-length.
seed() { printf "$2" > "$work/corpus/$1"; }
seed rgb565 'SURF\x00\x01\x00\x00\x02\x00\x01\x00\x04\x00\x00\x10\x00\xf8\x1f\x00'
seed xrgb 'SURF\x00\x01\x00\x00\x02\x00\x01\x00\x08\x00\x00\x18\x01\x02\x03\x00\x04\x05\x06\x7f'
seed argb 'SURF\x00\x01\x00\x00\x01\x00\x02\x00\x04\x00\x00\x20\x10\x20\x30\x40\x50\x60\x70\x80'
seed runs 'SURF\x00\x01\x00\x00\x04\x00\x04\x00\x10\x00\x01\x20\x33\x40'
seed runs8 'SURF\x00\x01\x00\x00\x03\x00\x02\x00\x04\x00\x01\x08\x05\x08\x00\xff\x00\xff\x00\xff\x00\xff\x0a\x04'

fuzz_run surface_reader_fuzz 4096
