#!/usr/bin/env bash
# Builds the WAV chunk walk and the sound append with libFuzzer (clang,
# AddressSanitizer and UndefinedBehaviorSanitizer) and fuzzes them with a
# fixed seed for RUNS inputs (FUZZ_SECONDS: a random run of that many
# seconds instead; see tests/support/libfuzzer.sh).
#   fuzz_wave_reader.sh SOURCE_DIR WORK_DIR [RUNS]
set -euo pipefail
src=$1 work=$2 runs=${3:-40000}
source "$src/tests/support/libfuzzer.sh"
fuzz_prepare
fuzz_build "$work/wave_reader_fuzz" -fPIC "$src/tests/movie/fuzz/wave_reader_fuzz.cpp" \
  "$src/movie/wave_audio.cpp" "$src/movie/movie_file.cpp" "$src/movie/movie_format.cpp" \
  "$src/platform/files/host_files.cpp"

# Seeds: a plain PCM WAV, one with a LIST chunk and an odd-sized chunk
# before its sound, and one with "WAVE" at offset 4.
fmt='fmt \x10\x00\x00\x00\x01\x00\x01\x00\x11\x2b\x00\x00\x22\x56\x00\x00\x02\x00\x10\x00'
printf "RIFF\x2c\x00\x00\x00WAVE${fmt}data\x08\x00\x00\x00\x01\x02\x03\x04\x05\x06\x07\x08" > "$work/corpus/plain"
printf "RIFF\x40\x00\x00\x00WAVEJUNK\x03\x00\x00\x00abc${fmt}LIST\x08\x00\x00\x00INFOabcddata\x03\x00\x00\x00xyz" \
  > "$work/corpus/chunks"
printf "xxxxWAVEyyyy${fmt}data\x02\x00\x00\x00ab" > "$work/corpus/offset4"

fuzz_run wave_reader_fuzz 4096
