#!/usr/bin/env bash
# Builds the AVI reader with libFuzzer (clang, AddressSanitizer and
# UndefinedBehaviorSanitizer) and fuzzes it with a fixed seed for RUNS
# inputs (FUZZ_SECONDS: a random run of that many seconds instead; see
# tests/support/libfuzzer.sh).
#   fuzz_avi_reader.sh SOURCE_DIR WORK_DIR [RUNS]
set -euo pipefail
src=$1 work=$2 runs=${3:-40000}
source "$src/tests/support/libfuzzer.sh"
fuzz_prepare
fuzz_build "$work/avi_reader_fuzz" -fPIC "$src/tests/platform/avi/fuzz/avi_reader_fuzz.cpp" \
  "$src/platform/avi/avi_reader.cpp" "$src/platform/files/host_files.cpp"

# Seeds: a small AVI with one video stream of two samples (one odd-sized,
# one in a "rec " group), and one with an audio stream first and an "AVIX"
# part after it.
le32() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $((($1 >> 8) & 255)))\\x$(printf %02x $((($1 >> 16) & 255)))\\x$(printf %02x $((($1 >> 24) & 255)))"; }
chunk() {  # id, data file: prints the chunk with its pad byte
  local size; size=$(stat -c %s "$2")
  printf '%s' "$1"; le32 "$size"; cat "$2"
  if (( size & 1 )); then printf '\0'; fi
}
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
{ le32 100000; le32 0; le32 0; le32 16; le32 2; le32 0; le32 1; le32 0; le32 32; le32 24; le32 0; le32 0; le32 0; le32 0; } > "$tmp/avih"
{ printf 'vidsMJPG'; le32 0; le32 0; le32 0; le32 1; le32 25; le32 0; le32 2; le32 0; le32 0; le32 0; le32 0; le32 0; } > "$tmp/strh"
{ le32 40; le32 32; le32 24; printf '\x01\x00\x18\x00MJPG'; le32 0; le32 0; le32 0; le32 0; le32 0; } > "$tmp/strf"
{ printf 'strl'; chunk strh "$tmp/strh"; chunk strf "$tmp/strf"; } > "$tmp/strl"
{ printf 'hdrl'; chunk avih "$tmp/avih"; chunk LIST "$tmp/strl"; } > "$tmp/hdrl"
printf 'abc' > "$tmp/s0"; printf 'defg' > "$tmp/s1"
{ printf 'rec '; chunk 00dc "$tmp/s1"; } > "$tmp/rec"
{ printf 'movi'; chunk 00dc "$tmp/s0"; chunk LIST "$tmp/rec"; } > "$tmp/movi"
{ printf 'AVI '; chunk LIST "$tmp/hdrl"; chunk LIST "$tmp/movi"; } > "$tmp/riff"
chunk RIFF "$tmp/riff" > "$work/corpus/simple"
{ printf 'movi'; chunk 00dc "$tmp/s1"; } > "$tmp/movi2"
{ printf 'AVIX'; chunk LIST "$tmp/movi2"; } > "$tmp/avix"
{ cat "$work/corpus/simple"; chunk RIFF "$tmp/avix"; } > "$work/corpus/avix"

fuzz_run avi_reader_fuzz 4096
